/*
 * Tests build_balanced by feeding it typed lines and examining the tree, the prompts and the
 * listing. One test covers each count from 0 to 300 and compares the preorder walk with the order
 * of input, another pins exact listings, including UTF-8 and stray bytes, and the last ends the
 * input long before the count is reached. Each case has its own store and console, so nothing
 * carries over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "balanced/balanced_tree.h"
#include "console/list_tree.h"
#include "tests/chunked.h"
#include "tests/tree_check.h"

namespace {

constexpr std::string_view prompt = "Informe o valor do no: ";

// Counts how often the program asked for a value, which shows whether it asked once per node.
std::size_t prompts_in(const std::string& out)
{
    std::size_t count = 0;
    for (std::size_t at = out.find(prompt); at != std::string::npos; at = out.find(prompt, at + 1)) {
        ++count;
    }
    return count;
}

TEST(BuildBalanced, ShapeAndPreorderPlacementForEveryCountUpTo300)
{
    for (std::int32_t n = 0; n <= 300; ++n) {
        std::string values;
        std::string input;
        for (std::int32_t i = 0; i < n; ++i) {
            // Gives the printable characters from 33 to 126 and then starts again, so no value is
            // a blank or a line break; i = 94 gives 33 once more.
            values += static_cast<char>(33 + i % 94);
            input += values.back();
            input += i % 3 == 0 ? "tail\n" : "\r\n"; // only the first byte of a line counts
        }
        store::NodeStore<CharNode> nodes;
        // Pieces of five bytes make lines fall across the boundaries between reads.
        console::Console con(test::chunked(input, 5));
        const CharNode* root = build_balanced(n, con, nodes);
        const std::string out = con.out.take_text();
        bool complete = false;
        ASSERT_EQ(check::balanced_fault(root, n, complete), "") << "n = " << n;
        ASSERT_TRUE(complete) << "n = " << n;
        ASSERT_EQ(check::size_of(root), n);
        std::string placed;
        check::preorder(root, placed);
        // Values are read node first, then left subtree, then right, so a preorder walk must give
        // them back in the order typed.
        ASSERT_EQ(placed, values) << "n = " << n;
        ASSERT_EQ(prompts_in(out), static_cast<std::size_t>(n));
    }
}

struct Listing {
    std::int32_t n;
    std::string input;
    std::string lines;
};

TEST(BuildBalanced, ListsAsAnIndentedTree)
{
    // With n = 4, A is the root, B and C fill the larger left side, and D goes right; the listing,
    // in order from the left, therefore starts with C at depth two.
    const Listing cases[] = {
        {1, "A\n", "A\n"},
        {3, "A\nB\nC\n", " B\nA\n C\n"},
        {4, "A\nB\nC\nD\n", "  C\n B\nA\n D\n"},
        {5, "A\nB\nC\nD\nE\n", "  C\n B\nA\n  E\n D\n"},
        {7, "A\nB\nC\nD\nE\nF\nG\n", "  C\n B\n  D\nA\n  F\n E\n  G\n"},
        {3, "C\nA\nB\n", " A\nC\n B\n"},
        {3, "xyz\n\n Q\n", "  \nx\n  \n"}, // the empty line and the leading blank give blanks
        // A UTF-8 character is taken whole; a byte that starts none stands for itself.
        {3, "\xc3\xa7" "a\n\xe2\x82\xac\n\xf0\x9f\x8c\xb3\n", " \xe2\x82\xac\n\xc3\xa7\n \xf0\x9f\x8c\xb3\n"},
        {3, "\xe7\n\xc3(\n\xc0\xa7\n", " \xc3\n\xe7\n \xc0\n"},
    };
    for (const Listing& c : cases) {
        store::NodeStore<CharNode> nodes;
        console::Console con(c.input);
        const CharNode* root = build_balanced(c.n, con, nodes);
        // Throws away the prompts, so that the comparison below sees only the listing.
        con.out.take_text();
        console::list_tree(con.out, root, 0);
        EXPECT_EQ(con.out.take_text(), c.lines) << c.input;
    }
}

TEST(BuildBalanced, EndOfInputLeavesTheUnreadNodesOut)
{
    store::NodeStore<CharNode> nodes;
    console::Console con("A\nB\nC\n");
    // The huge count also shows that nodes are made as values arrive: a tree of this size could
    // not be set up in advance.
    const CharNode* root = build_balanced(INT32_MAX, con, nodes);
    const std::string out = con.out.take_text();
    // Three values, read down the left edge; the fourth prompt met the end and no other followed.
    EXPECT_EQ(prompts_in(out), 4u);
    // Starts as true so that the check has to clear it; a tree cut short by the end of input is no
    // fault, only incomplete.
    bool complete = true;
    EXPECT_EQ(check::balanced_fault(root, INT32_MAX, complete), "");
    EXPECT_FALSE(complete);
    ASSERT_EQ(check::size_of(root), 3);
    EXPECT_EQ(root->value.text(), "A");
    EXPECT_EQ(root->left->value.text(), "B");
    EXPECT_EQ(root->left->left->value.text(), "C");
}

} // namespace
