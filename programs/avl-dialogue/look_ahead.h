#pragma once
// Why this exists: in a tree far larger than the cache, each insertion waits for memory at every
// level of its path, one level after the other. The keys of the next lines are usually in the
// input buffer already, so their paths can be walked together beforehand, one level of all of them
// at a time: their cache misses then overlap instead of queueing, and the insertions that follow
// find their nodes in the cache. It changes nothing, neither the tree nor the input. On a million
// random keys it halves the time of the key phase; in a tree that fits the cache it would only
// cost, so it waits until the tree has grown.

#include <cstddef>
#include <cstdint>

#include "avl/avl_tree.h"
#include "console/line_input.h"
#include "store/node_store.h"

// How many keys one look-ahead covers.
inline constexpr std::int64_t look_ahead_keys = 32;

// Walks the search paths of the keys on the next lines already read, asking memory for each node.
void prefetch_next_keys(const console::LineInput& in, const AvlNode* root);

// When to look ahead: before every `look_ahead_keys` keys, once the tree is too large for the
// cache, unless the keys since the last time came in order. Keys in order follow the path of the
// key before them, which its insertion has just brought into the cache, so walking their paths
// again would only cost (a sixth of the time of a million ascending keys).
class LookAhead {
public:
    // Before the key numbered `i` (from 1) is read.
    void before_key(std::int64_t i, const console::LineInput& in, const AvlNode* root, const store::NodeStore& nodes)
    {
        if (i % look_ahead_keys != 1) {
            return;
        }
        if (!(i > 1 && (rising_ || falling_)) && nodes.bytes_taken() >= cached_tree_bytes) {
            prefetch_next_keys(in, root);
        }
        rising_ = true;
        falling_ = true;
    }

    void after_key(std::int32_t key)
    {
        rising_ = rising_ && key > last_;
        falling_ = falling_ && key < last_;
        last_ = key;
    }

private:
    static constexpr std::size_t cached_tree_bytes = 1 << 20;
    std::int32_t last_ = 0;
    bool rising_ = true;
    bool falling_ = true;
};
