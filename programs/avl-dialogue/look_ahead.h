#pragma once
// Why this exists: in a tree far larger than the cache, each insertion waits for memory at every
// level of its path, one level after the other. The keys of the next lines are usually in the
// input buffer already, so their paths can be walked together beforehand, one level of all of them
// at a time: their cache misses then overlap instead of queueing, and the insertions that follow
// find their nodes in the cache. It changes nothing, neither the tree nor the input. What it gains
// is measured in bench/README.md; in a tree that fits the cache it would only cost, so it waits
// until the tree has grown.

#include <array>
#include <cstddef>
#include <cstdint>

#include "avl/avl_tree.h"
#include "console/line_input.h"
#include "store/prefetch.h"

// How many keys one look-ahead covers.
inline constexpr std::int64_t look_ahead_keys = 32;

// When to look ahead: before every `look_ahead_keys` keys, once the tree is too large for the
// cache, unless the keys since the last time came in order. Keys in order follow the path of the
// key before them, which its insertion has just brought into the cache, so walking their paths
// again would only cost (a sixth of the time of a million ascending keys).
class LookAhead {
public:
    // Before the key numbered `i` (from 1) is read, into the tree at `root` of `tree_nodes` nodes.
    void before_key(std::int64_t i, const console::LineInput& in, const AvlNode* root, std::int64_t tree_nodes);

    // The key numbered `i` has been read, and is about to go down the tree. The walk left its
    // path in the second-level cache at best, since the paths of a whole batch do not fit the
    // first; asking for all of its nodes at once, which the walk has kept, brings them up together
    // instead of one per level as the descent goes.
    void key_read(std::int64_t i, std::int32_t key)
    {
        rising_ = rising_ && key > last_;
        falling_ = falling_ && key < last_;
        last_ = key;
        const std::int64_t at = i - first_walked_;
        if (at < 0 || at >= walked_) {
            return;
        }
        const Path& path = paths_[static_cast<std::size_t>(at)];
        for (std::size_t level = 0; level < path.length; ++level) {
            store::prefetch(path.nodes[level]);
        }
    }

private:
    // Enough for any AVL tree of 32-bit keys (at most 1.44 log2 n levels); a deeper path is kept
    // in part.
    static constexpr std::size_t kept_levels = 48;
    struct Path {
        std::array<const AvlNode*, kept_levels> nodes;
        std::size_t length;
    };
    // A tree of more nodes than this no longer fits the second-level cache.
    static constexpr std::int64_t cached_tree_nodes = (1 << 20) / sizeof(AvlNode);

    void walk_next_keys(const console::LineInput& in, const AvlNode* root);

    std::array<Path, look_ahead_keys> paths_;
    std::int64_t first_walked_ = 0; // the number of the first key walked
    std::int64_t walked_ = 0;       // how many keys from there
    std::int32_t last_ = 0;
    bool rising_ = true;
    bool falling_ = true;
};
