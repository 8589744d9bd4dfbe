#include <array>
#include <cstdint>
#include <string_view>

#include "avl/avl_tree.h"

namespace {

// A tree in fewer bytes than this lives in the cache, and looking ahead would cost more than it
// saves.
constexpr std::size_t cached_tree_bytes = 1 << 20;

constexpr auto paths = static_cast<std::size_t>(prefetch_span);

} // namespace

void prefetch_next_keys(const console::Console& con, const AvlNode* root, const store::NodeStore& nodes)
{
    if (nodes.bytes_taken < cached_tree_bytes) {
        return;
    }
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
