/*
 * Tests insert_key against a std::map that counts the same keys. For most tests insert_checked
 * does the work: after each insertion it checks the AVL invariants and compares the whole
 * contents, so a failure names the key that caused it. Named shapes pin the exact listing, small
 * key sets are tried in every order, and random sequences cover wide and narrow ranges. The
 * largest tree is checked only once, at its end, because a full check walks the whole tree.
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

// Needs an Output of its own, so the text returned holds this listing and nothing written earlier.
std::string listing(const AvlNode* root)
{
    console::Output out;
    console::list_tree(out, root, 0);
    return out.take_text();
}

// Inserts every key, checking the invariants and the contents against std::map after each step.
void insert_checked(const std::vector<std::int32_t>& keys, AvlNode*& root, store::NodeStore<AvlNode>& nodes)
{
    // Starting from what the tree already holds lets the helper continue on a tree that is not
    // empty.
    std::map<std::int32_t, std::int32_t> expected = check::contents(root);
    for (const std::int32_t key : keys) {
        bool grew = false;
        insert_key(key, root, grew, nodes);
        ++expected[key];
        // A failed ASSERT returns from this helper only; a caller that must stop as well has to
        // ask HasFatalFailure.
        ASSERT_EQ(check::avl_fault(root), "") << "after inserting " << key;
        ASSERT_EQ(check::contents(root), expected) << "after inserting " << key;
    }
}

struct Shape {
    std::string name;
    std::vector<std::int32_t> keys;
    std::string listing;
};

TEST(InsertKey, BuildsTheNamedShapes)
{
    // The listing is in key order with one blank per level, so 2 without indent is the root and 1
    // and 3 are its children. All four rotation cases must end in this same shape.
    const std::string one_two_three = " 1 com 1 ocorrencia(s)\n2 com 1 ocorrencia(s)\n 3 com 1 ocorrencia(s)\n";
    const Shape shapes[] = {
        {"single rotation left", {1, 2, 3}, one_two_three},
        {"single rotation right", {3, 2, 1}, one_two_three},
        {"double rotation right-left", {1, 3, 2}, one_two_three},
        {"double rotation left-right", {3, 1, 2}, one_two_three},
        {"repeat counts without reshaping", {5, 3, 3}, " 3 com 2 ocorrencia(s)\n5 com 1 ocorrencia(s)\n"},
        {"one key many times", {9, 9, 9, 9}, "9 com 4 ocorrencia(s)\n"},
        {"ascending to a complete tree", {1, 2, 3, 4, 5, 6, 7},
         node_line(2, 1) + node_line(1, 2) + node_line(2, 3) + node_line(0, 4) + node_line(2, 5) + node_line(1, 6) + node_line(2, 7)},
        {"negatives first", {0, -1}, node_line(1, -1) + node_line(0, 0)},
        {"extremes compare as signed", {INT32_MAX, INT32_MIN, 0}, node_line(1, INT32_MIN) + node_line(0, 0) + node_line(1, INT32_MAX)},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        store::NodeStore<AvlNode> nodes;
        AvlNode* root = nullptr;
        insert_checked(shape.keys, root, nodes);
        EXPECT_EQ(listing(root), shape.listing);
    }
}

// After 5 and 3 the root leans left with balance -1. The second 3 adds no level, so insert_key
// must not report growth: if it did, the root would be treated as too deep on the left and be
// rotated or rebalanced for nothing.
TEST(InsertKey, RepeatLeavesTheLeaningRootAsItWas)
{
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    insert_checked({5, 3, 3}, root, nodes);
    EXPECT_EQ(root->key, 5);
    EXPECT_EQ(root->balance, -1);
    EXPECT_EQ(root->left->balance, 0);
}

TEST(InsertKey, EveryOrderOfSmallKeySets)
{
    // Each set is written in ascending order because next_permutation stops after the last order
    // and would skip those before its start. Equal keys are not told apart, so {1, 1, 2} gives
    // three orders, not six.
    const std::vector<std::vector<std::int32_t>> sets = {
        {1}, {1, 2}, {1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7},
        {1, 1, 2}, {1, 1, 2, 2, 3}, {1, 2, 2, 3, 3, 3, 4}, {-3, -3, 0, 7, 7, 9, 9},
    };
    for (std::vector<std::int32_t> keys : sets) {
        do {
            store::NodeStore<AvlNode> nodes;
            AvlNode* root = nullptr;
            insert_checked(keys, root, nodes);
            // Without this the loop would go on through thousands of orders after the first
            // failure.
            if (HasFatalFailure()) {
                return;
            }
        } while (std::next_permutation(keys.begin(), keys.end()));
    }
}

TEST(InsertKey, LongRandomSequences)
{
    struct Run {
        std::uint32_t seed;
        std::int64_t low, high;
        int steps;
    };
    // The narrow range makes repeats frequent, the full range makes them rare, and the third lies
    // between with negative keys. The bounds are 64-bit so that one struct holds them all.
    for (const Run run : {Run{1, 0, 50, 3000}, Run{2, INT32_MIN, INT32_MAX, 3000}, Run{3, -1000, 1000, 3000}}) {
        std::mt19937 random(run.seed);
        std::uniform_int_distribution<std::int64_t> pick(run.low, run.high);
        std::vector<std::int32_t> keys;
        for (int i = 0; i < run.steps; ++i) {
            keys.push_back(static_cast<std::int32_t>(pick(random)));
        }
        store::NodeStore<AvlNode> nodes;
        AvlNode* root = nullptr;
        insert_checked(keys, root, nodes);
    }
}

TEST(InsertKey, LargeTreeStaysBalanced)
{
    std::mt19937 random(7);
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    std::map<std::int32_t, std::int32_t> expected;
    for (int i = 0; i < 200000; ++i) {
        // The generator gives unsigned 32-bit values; the cast turns the upper half into negative
        // keys.
        const auto key = static_cast<std::int32_t>(random());
        bool grew = false;
        insert_key(key, root, grew, nodes);
        ++expected[key];
    }
    int height = 0;
    ASSERT_EQ(check::avl_fault(root, height), "");
    EXPECT_EQ(check::contents(root), expected);
    // For n = 200000, log2(n + 2) is about 17.6, and 1.44 times that is about 25.4, so no AVL tree
    // of this many nodes can be 26 levels high. Repeated keys only make n smaller.
    EXPECT_LE(height, 25); // 1.44 log2(n + 2)
}

TEST(InsertKey, CountStopsAtTheLargest32BitValue)
{
    store::NodeStore<AvlNode> nodes;
    AvlNode* root = nullptr;
    bool grew = false;
    insert_key(4, root, grew, nodes);
    // Set by hand, since two billion insertions would take too long. The next insertion reaches
    // the largest value, and the one after it must leave the count there rather than overflow.
    root->count = INT32_MAX - 1;
    insert_key(4, root, grew, nodes);
    insert_key(4, root, grew, nodes);
    EXPECT_EQ(root->count, INT32_MAX);
}

} // namespace
