#include "programs/avl-dialogue/key_phase.h"

#include <memory>

#include "console/parse.h"
#include "programs/avl-dialogue/look_ahead.h"
#include "programs/avl-dialogue/seen_keys.h"

namespace {

// True when fewer than half of the `keys_read` keys made one of the `tree_nodes` nodes: looking a
// key up before inserting it then pays, since most keys are found. A few keys are not worth the
// lookup's setting up.
bool repeats_dominate(std::int64_t keys_read, std::int64_t tree_nodes)
{
    return keys_read > 256 && tree_nodes * 2 < keys_read;
}

} // namespace

void read_keys(console::Console& con, std::int32_t n, AvlNode*& root, store::NodeStore<AvlNode>& nodes, AvlWatch watch)
{
    bool height_changed = false;
    std::string_view line;
    LookAhead look_ahead;
    std::unique_ptr<SeenKeys> seen; // made once repeats dominate: a short dialogue never pays for it
    // 64 bits, so that a count of 2147483647 cannot overflow the turn number.
    for (std::int64_t i = 1; i <= n; ++i) {
        // The nodes the store has made are the tree's, made by the keys read so far.
        const auto tree_nodes = static_cast<std::int64_t>(nodes.made());
        look_ahead.before_key(i, con.in, root, tree_nodes);
        console::print<"Forneca o no %d: ">(con.out, static_cast<std::int32_t>(i)); // i <= n
        if (!con.in.read_line(line)) {
            return;
        }
        const std::int32_t key = console::parse_key(line);
        look_ahead.key_read(i, key);
        // Where most keys have come before, a key already present is found without insert_key: it
        // changes neither the shape nor any balance, only its node's count, as insert_key would.
        AvlNode* present = nullptr;
        if (repeats_dominate(i, tree_nodes)) {
            if (!seen) {
                seen = std::make_unique<SeenKeys>();
            }
            present = seen->find(key);
            if (present == nullptr && (present = find_key(key, root)) != nullptr) {
                seen->remember(present);
            }
        }
        if (present != nullptr) {
            raise_count(*present);
        } else {
            insert_key(key, root, height_changed, nodes);
        }
        if (watch != nullptr) {
            watch(root);
        }
    }
}
