#include <array>
#include <cstdint>
#include <string_view>

#include "avl/avl_tree.h"

namespace {

// How many keys are looked ahead at a time.
constexpr std::size_t paths = 32;

// A tree in fewer bytes than this lives in the cache, and looking ahead would cost more than it
// saves.
constexpr std::size_t cached_tree_bytes = 1 << 20;

// Follows the search paths of the keys on the next lines that are already read, all at once, so
// that the insertions that follow find their nodes in the cache. In a tree far larger than the
// cache each insertion otherwise waits for memory at every level, one level at a time; here the
// misses of many paths overlap. Changes nothing, neither the tree nor the input.
void prefetch_next_keys(const console::Console& con, const AvlNode* root)
{
    std::array<std::string_view, paths> lines;
    const std::size_t count = console::peek_lines(con, lines);
    std::array<std::int32_t, paths> keys{};
    std::array<const AvlNode*, paths> at{};
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = console::parse_key(lines[i]);
        at[i] = root;
    }
    // One level of every path per round: the loads of one round do not depend on each other, so
    // the processor overlaps their misses.
    for (bool moving = root != nullptr; moving;) {
        moving = false;
        for (std::size_t i = 0; i < count; ++i) {
            const AvlNode* node = at[i];
            if (node == nullptr) {
                continue;
            }
            const AvlNode* next = keys[i] < node->key ? node->left : keys[i] > node->key ? node->right : nullptr;
            __builtin_prefetch(next);
            at[i] = next;
            moving = moving || next != nullptr;
        }
    }
}

} // namespace

void read_keys(console::Console& con, std::int32_t n, AvlNode*& root, store::NodeStore& nodes, AvlWatch watch)
{
    bool height_changed = false;
    std::string_view line;
    // 64 bits, so that a count of 2147483647 cannot overflow the turn number.
    for (std::int64_t i = 1; i <= n; ++i) {
        if (i % static_cast<std::int64_t>(paths) == 1 && nodes.bytes_taken >= cached_tree_bytes) {
            prefetch_next_keys(con, root);
        }
        console::print<"Forneca o no %d: ">(con, i);
        if (!console::read_line(con, line)) {
            return;
        }
        insert_key(console::parse_key(line), root, height_changed, nodes);
        if (watch != nullptr) {
            watch(root);
        }
    }
}
