#include <gtest/gtest.h>

#include <cstddef>

#include "avl/avl_tree.h"
#include "store/node_store.h"

namespace {

// The memory behind a tree is its nodes and at most one block's room more, at every size: the
// blocks grow from small ones, so a small tree stays small, to 2 MiB ones, so that a large tree
// wastes at most the unfilled end of its last block.
TEST(NodeStore, HoldsNoMoreThanOneBlockBeyondItsNodes)
{
    store::NodeStore<AvlNode> nodes;
    const AvlNode node{};
    std::size_t next_check = 1;
    for (std::size_t made = 1; made <= 1'500'000; ++made) {
        nodes.make(node);
        if (made == next_check) {
            const std::size_t used = made * sizeof(AvlNode);
            ASSERT_GE(nodes.reserved(), used);
            // The small blocks lose less than a node each at their ends: 64 bytes for each of
            // the dozen or so is room to spare.
            ASSERT_LE(nodes.reserved() - used, std::size_t{2 * 1024 * 1024} + 64 * 16) << made << " nodes";
            next_check += next_check < 1000 ? 1 : 997;
        }
    }
}

} // namespace
