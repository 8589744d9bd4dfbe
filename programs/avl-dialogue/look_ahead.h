#pragma once
// Why this exists: in a tree far larger than the cache, each insertion waits for memory at every
// level of its path, one level after the other. The keys of the next lines are usually in the
// input buffer already, so their paths can be walked together beforehand, one level of all of them
// at a time: their cache misses then overlap instead of queueing, and the insertions that follow
// find their nodes in the cache. It changes nothing, neither the tree nor the input. On a million
// random keys it halves the time of the key phase; in a tree that fits the cache it would only
// cost, so it waits until the tree has grown.

#include <cstdint>

#include "avl/avl_tree.h"
#include "console/line_input.h"
#include "store/node_store.h"

// How many keys one look-ahead covers: the key phase looks ahead before every this many keys.
inline constexpr std::int64_t look_ahead_keys = 32;

// True once the tree is too large for the cache to hold.
inline bool worth_looking_ahead(const store::NodeStore& nodes) { return nodes.bytes_taken() >= (1u << 20); }

// Walks the search paths of the keys on the next lines already read, asking memory for each node.
void prefetch_next_keys(const console::LineInput& in, const AvlNode* root);
