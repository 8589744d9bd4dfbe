#include "programs/avl-dialogue/look_ahead.h"

#include <array>
#include <string_view>

#include "console/parse.h"

void prefetch_next_keys(const console::LineInput& in, const AvlNode* root)
{
    std::array<std::string_view, look_ahead_keys> lines;
    const std::size_t count = in.peek_lines(lines);
    std::array<std::int32_t, look_ahead_keys> keys{};
    std::array<const AvlNode*, look_ahead_keys> at{};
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
