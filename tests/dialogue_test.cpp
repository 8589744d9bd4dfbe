// Whole dialogues of the real programs: input file in, exact bytes out.
#include <gtest/gtest.h>

#include <string>

#include "tests/dialogue_text.h"
#include "tests/expect_dialogue.h"

namespace {

using namespace text;

// Blanks in front of a key give its depth, and the lines run in key order, so this text fixes the
// shape too: 2 at the root, with 1 and 3 one level down. Keys put in as 1, 2, 3 without
// rebalancing would leave 1 at the root and fail the comparison.
const std::string tree_1_2_3 = " 1 com 1 ocorrencia(s)\n2 com 1 ocorrencia(s)\n 3 com 1 ocorrencia(s)\n";

// The checks on each row are non-fatal, so a row that fails doesn't keep the later ones from
// running; the row's name in the message tells which one it was.
void expect_dialogues(const std::string& program, std::initializer_list<test::Dialogue> dialogues)
{
    for (const test::Dialogue& d : dialogues) {
        test::expect_dialogue(program, d);
    }
}

// The number of key prompts expected shows how far the program read, since a prompt goes out
// before its line is read. With "5\n1\n2" the unfinished 2 still counts as a key, the third prompt
// meets the end of input, and the listing of what was read follows.
TEST(AvlCount, Dialogues)
{
    // If such a line were read in pieces, a piece of blanks alone would count as key 0 and -42
    // would land at a later prompt.
    const std::string long_blanks(100000, ' ');
    // 4294967297 is 2^32 + 1, so it wraps to 1 and joins "+1" as two occurrences. String literals
    // are split after some hex escapes, as in "\x1a" "6", because an escape takes in all the hex
    // digits that follow it.
    expect_dialogues(AVL_COUNT, {
        {"three keys", "3\n1\n2\n3\n", count_prompt + key_prompts(3) + tree_1_2_3},
        {"count 0 ends", "0\n", count_prompt},
        {"negative count ends", "-3\n5\n", count_prompt},
        {"count line without a number counts as 0", "abc\n5\n", count_prompt},
        {"empty input", "", count_prompt},
        {"repeats are counted", "4\n7\n7\n-1\n7\n",
         count_prompt + key_prompts(4) + " -1 com 1 ocorrencia(s)\n7 com 3 ocorrencia(s)\n"},
        {"empty and non-numeric keys are 0", "2\n\nabc\n", count_prompt + key_prompts(2) + "0 com 2 ocorrencia(s)\n"},
        {"crlf line ends", "3\r\n1\r\n2\r\n3\r\n", count_prompt + key_prompts(3) + tree_1_2_3},
        {"byte 26 ends the input", "3\n5\n\x1a" "6\n7\n", count_prompt + key_prompts(2) + "5 com 1 ocorrencia(s)\n"},
        {"long lines are taken whole", "2\n            42\n" + long_blanks + "-42\n",
         count_prompt + key_prompts(2) + " -42 com 1 ocorrencia(s)\n42 com 1 ocorrencia(s)\n"},
        {"end of input mid-way, last line unfinished", "5\n1\n2",
         count_prompt + key_prompts(3) + "1 com 1 ocorrencia(s)\n 2 com 1 ocorrencia(s)\n"},
        {"huge count cut short", "2147483647\n9\n", count_prompt + key_prompts(2) + "9 com 1 ocorrencia(s)\n"},
        {"keys wrap to 32 bits", "2\n4294967297\n+1\n", count_prompt + key_prompts(2) + "1 com 2 ocorrencia(s)\n"},
        {"a UTF-8 byte-order mark at the start is passed over", "\xef\xbb\xbf" "3\n1\n2\n3\n",
         count_prompt + key_prompts(3) + tree_1_2_3},
        {"the same bytes later are part of their line", "2\n\xef\xbb\xbf" "5\n5\n",
         count_prompt + key_prompts(2) + node_line(0, 0) + node_line(1, 5)},
        {"a start that is only like a mark is kept", "\xef\xbb" "3\n", count_prompt},
    });
}

// Only an empty first line or the end of input stops the program at the count; "0", "abc" or
// blanks go on to the removals with an empty tree, which lists as nothing. When input ends among
// the keys, the listing is still written but no removal prompt follows.
TEST(AvlInsertRemove, Dialogues)
{
    // Removing 2 from 1, 2, 3 must leave 1 at the root with 3 below it, so the expected text also
    // fixes which key takes the removed one's place. In the last row, 4, 6, 9, 7 give root 6 with
    // 7 under 9; removing 4 leaves the right side too deep, and a double rotation brings 7 to the
    // root.
    expect_dialogues(AVL_INSERT_REMOVE, {
        {"empty first line ends", "\n3\n", count_or_enter},
        {"after a UTF-8 byte-order mark, an empty first line ends", "\xef\xbb\xbf\n3\n", count_or_enter},
        {"end of input at the count", "", count_or_enter},
        {"repeats are counted", "3\n5\n3\n3\n\n",
         count_or_enter + key_prompts(3) + " 3 com 2 ocorrencia(s)\n5 com 1 ocorrencia(s)\n" + removal_prompt},
        {"removal then the empty line", "3\n1\n2\n3\n2\n\n",
         count_or_enter + key_prompts(3) + tree_1_2_3 + removal_prompt +
             "1 com 1 ocorrencia(s)\n 3 com 1 ocorrencia(s)\n" + removal_prompt},
        {"absent key", "3\n1\n2\n3\n9\n\n",
         count_or_enter + key_prompts(3) + tree_1_2_3 + removal_prompt + absent(9) + tree_1_2_3 + removal_prompt},
        {"emptied tree, the loop goes on", "1\n4\n4\n4\n\n",
         count_or_enter + key_prompts(1) + "4 com 1 ocorrencia(s)\n" + removal_prompt + removal_prompt + absent(4) +
             removal_prompt},
        {"count 0 goes straight to removals", "0\n7\n\n", count_or_enter + removal_prompt + absent(7) + removal_prompt},
        {"count line without a number counts as 0", "abc\n\n", count_or_enter + removal_prompt},
        {"a line of blanks is not empty", "   \n \n\n",
         count_or_enter + removal_prompt + absent(0) + removal_prompt},
        {"end of input among the keys", "3\n1\n", count_or_enter + key_prompts(2) + "1 com 1 ocorrencia(s)\n"},
        {"end of input among the removals", "1\n1\n1\n",
         count_or_enter + key_prompts(1) + "1 com 1 ocorrencia(s)\n" + removal_prompt + removal_prompt},
        {"crlf line ends", "2\r\n1\r\n2\r\n1\r\n\r\n",
         count_or_enter + key_prompts(2) + "1 com 1 ocorrencia(s)\n 2 com 1 ocorrencia(s)\n" + removal_prompt +
             "2 com 1 ocorrencia(s)\n" + removal_prompt},
        {"huge count cut short", "2147483647\n", count_or_enter + key_prompts(1)},
        {"a miss after removals that shrank the tree", "4\n4\n6\n9\n7\n4\n0\n9\n7\n2\n\n",
         count_or_enter + key_prompts(4) + node_line(1, 4) + node_line(0, 6) + node_line(2, 7) + node_line(1, 9) +
             removal_prompt + node_line(1, 6) + node_line(0, 7) + node_line(1, 9) + removal_prompt + absent(0) +
             node_line(1, 6) + node_line(0, 7) + node_line(1, 9) + removal_prompt + node_line(1, 6) + node_line(0, 7) +
             removal_prompt + node_line(0, 6) + removal_prompt + absent(2) + node_line(0, 6) + removal_prompt},
    });
}

// Values fill the tree in the order read: root, whole left subtree, then right, while the listing
// goes left, root, right. Of n nodes, n/2 rounded down go left and the rest, less the root, go
// right: 4 nodes put B and C on the left and D alone on the right.
TEST(BalancedTree, Dialogues)
{
    // A node shows only its line's first character, and a blank or empty line shows as a blank, so
    // " Q" at depth 1 prints two blanks. A two-byte UTF-8 character stays whole while the "o"
    // after it is dropped.
    expect_dialogues(BALANCED_TREE, {
        {"one node", "1\nA\n", count_prompt + value_prompts(1) + "A\n"},
        {"three nodes", "3\nA\nB\nC\n", count_prompt + value_prompts(3) + " B\nA\n C\n"},
        {"four nodes", "4\nA\nB\nC\nD\n", count_prompt + value_prompts(4) + "  C\n B\nA\n D\n"},
        {"five nodes", "5\nA\nB\nC\nD\nE\n", count_prompt + value_prompts(5) + "  C\n B\nA\n  E\n D\n"},
        {"seven nodes", "7\nA\nB\nC\nD\nE\nF\nG\n",
         count_prompt + value_prompts(7) + "  C\n B\n  D\nA\n  F\n E\n  G\n"},
        {"values are not ordered", "3\nC\nA\nB\n", count_prompt + value_prompts(3) + " A\nC\n B\n"},
        {"first character, blank and empty lines", "3\nxyz\n Q\n\n", count_prompt + value_prompts(3) + "  \nx\n  \n"},
        {"a UTF-8 byte-order mark at the start is passed over", "\xef\xbb\xbf" "1\nA\n", count_prompt + value_prompts(1) + "A\n"},
        {"UTF-8 characters whole, other high bytes alone", "3\n\xc3\xa7\n\xc3\xa3o\n\xe9\n",
         count_prompt + value_prompts(3) + " \xc3\xa3\n\xc3\xa7\n \xe9\n"},
        {"count 0 ends", "0\nA\n", count_prompt},
        {"negative count ends", "-3\nA\n", count_prompt},
        {"count line without a number ends", "\nA\n", count_prompt},
        {"end of input mid-way", "5\nA\nB\n", count_prompt + value_prompts(3) + " B\nA\n"},
        {"huge count cut short", "2147483647\nA\nB", count_prompt + value_prompts(3) + " B\nA\n"},
        {"crlf line ends", "2\r\nA\r\nB\r\n", count_prompt + value_prompts(2) + " B\nA\n"},
    });
}

} // namespace
