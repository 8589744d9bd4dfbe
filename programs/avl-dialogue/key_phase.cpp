#include "programs/avl-dialogue/key_phase.h"

#include "console/parse.h"
#include "programs/avl-dialogue/look_ahead.h"

void read_keys(console::Console& con, std::int32_t n, AvlNode*& root, store::NodeStore& nodes, AvlWatch watch)
{
    bool height_changed = false;
    std::string_view line;
    // 64 bits, so that a count of 2147483647 cannot overflow the turn number.
    for (std::int64_t i = 1; i <= n; ++i) {
        if (i % look_ahead_keys == 1 && worth_looking_ahead(nodes)) {
            prefetch_next_keys(con.in, root);
        }
        console::print<"Forneca o no %d: ">(con.out, static_cast<std::int32_t>(i)); // i <= n
        if (!con.in.read_line(line)) {
            return;
        }
        insert_key(console::parse_key(line), root, height_changed, nodes);
        if (watch != nullptr) {
            watch(root);
        }
    }
}
