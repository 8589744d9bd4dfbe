/*
 * Tests remove_key against a std::map from which the same keys are erased. Checked holds the tree,
 * the map and the output buffer together; its remove checks the message, the invariants and the
 * contents after each removal, while its insert only keeps the two sides in step. Named shapes pin
 * single results, exhaustive loops cross every insertion order with every removal order for small
 * trees, and a long random mix reaches states those loops do not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "avl/avl_tree.h"
#include "console/list_tree.h"
#include "tests/dialogue_text.h"
#include "tests/tree_check.h"

namespace {

using text::absent;
using text::node_line;

// A tree beside its std::map oracle; every change is checked against both.
struct Checked {
    // Owns every node the tree has had, so it must live as long as `root` is used.
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    std::map<std::int32_t, std::int32_t> expected;
    console::Output out;
    // One flag for every removal, as the dialogue keeps it: each removal must set it, whatever the
    // one before left in it.
    bool shrank = false;

    // Starts again from the empty tree; the old nodes stay in the store, which ends with it.
    void clear()
    {
        // Dropping the root is enough, as nodes need no destruction; the store keeps growing until
        // this object ends.
        root = nullptr;
        expected.clear();
    }

    // An insertion is compared with the map by the next remove, which looks at the whole tree.
    void insert(std::int32_t key)
    {
        bool grew = false;
        insert_key(key, root, grew, nodes);
        ++expected[key];
    }

    // Removes `key`, then checks the invariants, the contents and what was written.
    void remove(std::int32_t key)
    {
        remove_key(key, root, shrank, out);
        // The map holds one entry per key with its count, so erase drops a repeated key whole, as
        // remove_key must.
        const bool present = expected.erase(key) == 1;
        // take_text also empties the buffer, so each removal is compared with its own message
        // alone.
        ASSERT_EQ(out.take_text(), present ? "" : absent(key)) << "removing " << key;
        ASSERT_EQ(check::avl_fault(root), "") << "after removing " << key;
        ASSERT_EQ(check::contents(root), expected) << "after removing " << key;
    }

    std::string listing()
    {
        console::list_tree(out, root, 0);
        return out.take_text();
    }
};

struct Shape {
    std::string name;
    std::vector<std::int32_t> keys;
    std::int32_t removed;
    std::string listing;
};

TEST(RemoveKey, GivesTheNamedShapes)
{
    // In "rotations at two levels", removing 1 leaves 2 with only the right chain 3, 4, so 3 rises
    // above 2 and 4. That side of the root 5 is now two levels high against four on the other, so
    // a second rotation lifts 8 to the root, with 5 and 10 below it and 6 moved under 5.
    const Shape shapes[] = {
        {"the only node", {5}, 5, ""},
        {"root takes its predecessor", {2, 1, 3}, 2, node_line(0, 1) + node_line(1, 3)},
        {"single rotation, right child leaning", {2, 1, 3, 4}, 1, node_line(1, 2) + node_line(0, 3) + node_line(1, 4)},
        {"single rotation, right child even", {2, 1, 4, 3, 5}, 1, node_line(1, 2) + node_line(2, 3) + node_line(0, 4) + node_line(1, 5)},
        {"double rotation", {2, 1, 4, 3}, 1, node_line(1, 2) + node_line(0, 3) + node_line(1, 4)},
        {"mirror double rotation", {3, 1, 4, 2}, 4, node_line(1, 1) + node_line(0, 2) + node_line(1, 3)},
        {"rotations at two levels", {5, 2, 8, 1, 3, 6, 10, 4, 7, 9, 11, 12}, 1,
         node_line(3, 2) + node_line(2, 3) + node_line(3, 4) + node_line(1, 5) + node_line(2, 6) + node_line(3, 7) + node_line(0, 8) + node_line(2, 9) +
             node_line(1, 10) + node_line(2, 11) + node_line(3, 12)},
        {"a repeated key goes whole", {4, 4, 4, 6}, 4, node_line(0, 6)},
        {"absent key changes nothing", {1, 2}, 7, node_line(0, 1) + node_line(1, 2)},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        Checked tree;
        for (const std::int32_t key : shape.keys) {
            tree.insert(key);
        }
        tree.remove(shape.removed);
        EXPECT_EQ(tree.listing(), shape.listing);
    }
}

TEST(RemoveKey, PredecessorKeepsTheNodesPlaceAndBalance)
{
    Checked tree;
    for (const std::int32_t key : {2, 1, 3}) {
        tree.insert(key);
    }
    // Kept to show that the node itself stays: key 1 moves up into it and the node that held 1 is
    // unlinked. With 3 still on the right and nothing on the left, the balance becomes +1.
    const AvlNode* root = tree.root;
    tree.remove(2);
    EXPECT_EQ(tree.root, root);
    EXPECT_EQ(tree.root->key, 1);
    EXPECT_EQ(tree.root->balance, +1);
}

TEST(RemoveKey, AbsentKeyAfterGrowthLeavesBalancesForLaterInsertions)
{
    Checked tree;
    for (const std::int32_t key : {10, 5}) {
        tree.insert(key);
    }
    // 99 is sought to the right of 10, which leans left. A miss that claimed a lost level would
    // alter that balance, and the insertion of 1 would then not meet the lean that calls for a
    // rotation.
    tree.remove(99);
    tree.remove(99);
    tree.insert(1); // must rotate right at 10
    EXPECT_EQ(tree.listing(), node_line(1, 1) + node_line(0, 5) + node_line(1, 10));
    EXPECT_EQ(check::avl_fault(tree.root), "");
    tree.remove(5);
    // The second removal finds nothing, since the first took 5 out of the root.
    tree.remove(5);
}

TEST(RemoveKey, FromTheEmptyTreeWritesTheMessage)
{
    // With no root there is nothing to descend, yet the message must still name the key, down to
    // the most negative one.
    Checked tree;
    tree.remove(0);
    tree.remove(INT32_MIN);
}

TEST(RemoveKey, EveryInsertionOrderTimesEveryRemovalOrder)
{
    // The work grows with the square of n!: six keys already give 720 * 720 = 518400 trees, each
    // checked after every removal.
    for (int n = 1; n <= 6; ++n) {
        std::vector<std::int32_t> inserted(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            inserted[static_cast<std::size_t>(i)] = i + 1;
        }
        do {
            std::vector<std::int32_t> removed = inserted;
            // The copy is in whatever order `inserted` has reached; it must be sorted for
            // next_permutation to pass through every removal order.
            std::sort(removed.begin(), removed.end());
            // Made anew for each insertion order, so its store holds the nodes of at most 720
            // trees before they are released.
            Checked tree;
            do {
                tree.clear();
                for (const std::int32_t key : inserted) {
                    tree.insert(key);
                }
                for (const std::int32_t key : removed) {
                    tree.remove(key);
                    // An ASSERT that fails inside remove returns only from remove, so the test has
                    // to stop itself.
                    if (HasFatalFailure()) {
                        return;
                    }
                }
                ASSERT_EQ(tree.root, nullptr);
            } while (std::next_permutation(removed.begin(), removed.end()));
        } while (std::next_permutation(inserted.begin(), inserted.end()));
    }
}

TEST(RemoveKey, EveryOrderWithAbsentAndRepeatedKeys)
{
    // 2 and 6 are entered twice; 5 and 9 are never in the tree, 9 beyond every key; 4 is removed
    // twice, so its second removal misses.
    std::vector<std::int32_t> inserted = {2, 2, 4, 6, 6, 8};
    // Equal keys are not told apart, so there are 180 insertion orders and 360 removal orders,
    // 64800 trees in all.
    do {
        std::vector<std::int32_t> removed = {2, 4, 4, 5, 8, 9};
        Checked tree;
        do {
            tree.clear();
            for (const std::int32_t key : inserted) {
                tree.insert(key);
            }
            for (const std::int32_t key : removed) {
                tree.remove(key);
                if (HasFatalFailure()) {
                    return;
                }
            }
            // Only 6 is never removed, so whatever the order it ends as the root with its count of
            // 2.
            ASSERT_EQ(tree.listing(), node_line(0, 6, 2));
        } while (std::next_permutation(removed.begin(), removed.end()));
    } while (std::next_permutation(inserted.begin(), inserted.end()));
}

TEST(RemoveKey, LongRandomMixOverASmallRange)
{
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        std::mt19937 random(seed);
        // Only 61 different keys, so repeats, hits and misses all stay frequent over 60000 steps.
        std::uniform_int_distribution<std::int32_t> key(-20, 40);
        // Even odds keep the tree partly filled; with 0.7 it stays nearly full, so removals work
        // on a deeper tree.
        std::bernoulli_distribution insert_next(seed == 13 ? 0.7 : 0.5);
        Checked tree;
        for (int step = 0; step < 60000; ++step) {
            if (insert_next(random)) {
                tree.insert(key(random));
                ASSERT_EQ(check::avl_fault(tree.root), "");
            } else {
                tree.remove(key(random));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

} // namespace
