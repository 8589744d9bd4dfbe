#include "programs/avl-dialogue/look_ahead.h"

#include <string_view>

#include "console/parse.h"
#include "programs/avl-dialogue/either_way.h"

void LookAhead::before_key(std::int64_t i, const console::LineInput& in, const AvlNode* root, std::int64_t tree_nodes)
{
    if (i % look_ahead_keys != 1) {
        return;
    }
    walked_ = 0;
    if (!(i > 1 && (rising_ || falling_)) && tree_nodes >= cached_tree_nodes) {
        first_walked_ = i;
        walk_next_keys(in, root);
    }
    rising_ = true;
    falling_ = true;
}

void LookAhead::walk_next_keys(const console::LineInput& in, const AvlNode* root)
{
    std::array<std::string_view, look_ahead_keys> lines;
    const std::size_t count = in.peek_lines(lines);
    std::array<std::int32_t, look_ahead_keys> keys{};
    std::array<const AvlNode*, look_ahead_keys> at{};
    for (std::size_t i = 0; i < count; ++i) {
        keys[i] = console::parse_key(lines[i]);
        at[i] = root;
        paths_[i].length = 0;
    }
    walked_ = static_cast<std::int64_t>(count);
    // One level of every path per round: the loads of one round do not depend on each other, so
    // the processor overlaps their misses.
    for (bool moving = root != nullptr; moving;) {
        moving = false;
        for (std::size_t i = 0; i < count; ++i) {
            const AvlNode* node = at[i];
            if (node == nullptr) {
                continue;
            }
            Path& path = paths_[i];
            if (path.length < kept_levels) {
                path.nodes[path.length++] = node;
            }
            // The hint that either child is as likely asks the compiler to select rather than
            // branch: a branch on a key that has just come from memory is mispredicted half the
            // time, and each misprediction throws away the loads of the paths after it (what this
            // is worth, and what the compilers made of it: bench/README.md). A key already present
            // walks on down its right subtree, which is wasted but rare.
            const AvlNode* next = EITHER_WAY(keys[i] < node->key) ? node->left : node->right;
            store::prefetch(next);
            at[i] = next;
            moving = moving || next != nullptr;
        }
    }
}
