#pragma once
// The counted AVL tree: a height-balanced binary search tree of 32-bit keys in which a key entered
// again raises its node's count instead of adding a node.
//
// Invariants after every completed operation, over every node:
//   - every key in `left` is smaller and every key in `right` larger than `key` (signed compare);
//   - the heights of the two subtrees differ by at most one;
//   - `balance` is the height of `right` minus the height of `left`: -1, 0 or +1;
//   - `count` is at least 1.
// The operations are recursive over a link passed by reference, which a rotation may replace.
// `height_changed` is each step's report to its caller: on insertion that the subtree grew by
// one level, on removal that it shrank by one.

#include <cstdint>

#include "console/output.h"
#include "store/node_store.h"

struct AvlNode {
    std::int32_t key;
    std::int32_t count;
    std::int32_t balance;
    AvlNode* left;
    AvlNode* right;
};

// Inserts `x` below `p`, making its node in `nodes`, or counts it once more if present.
void insert_key(std::int32_t x, AvlNode*& p, bool& height_changed, store::NodeStore<AvlNode>& nodes);

// Counts the node's key once more. A count that reaches the largest 32-bit value stays there
// rather than wrap to a negative count.
inline void raise_count(AvlNode& node)
{
    if (node.count != INT32_MAX) {
        ++node.count;
    }
}

// Takes the node of `x` out of the tree below `p`, whatever its count. An absent key leaves the
// tree as it was and writes "O no <x> nao se encontra na arvore" to `out`. The node's storage stays
// with its store.
void remove_key(std::int32_t x, AvlNode*& p, bool& height_changed, console::Output& out);

// The left (right) subtree of `p` has just become one level lower: restores the balance of `p`,
// rotating where needed, and clears `height_changed` when `p`'s own height is unchanged after all.
void rebalance_left_shrunk(AvlNode*& p, bool& height_changed);
void rebalance_right_shrunk(AvlNode*& p, bool& height_changed);

// Moves the largest key of the subtree at `r`, with its count, into `found` and unlinks the node
// that held it.
void take_predecessor(AvlNode& found, AvlNode*& r, bool& height_changed);

// The node's line in the listing: "<key> com <count> ocorrencia(s)".
void write_node_line(console::Output& out, const AvlNode& node);
