// The programs under what the operating system can hand them: descriptors left non-blocking by
// whoever started them, and input that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"

namespace {

using namespace text;

TEST(NonBlocking, InputThatIsNotReadyYetIsWaitedFor)
{
    // Each line arrives a little after the program has asked for it.
    const std::vector<std::string_view> lines = {"3\n", "1\n", "2\n", "3\n", "2\n", "\n"};
    const process::Options options = {.input_through_pipe = true, .pause_between_pieces_ms = 30,
                                      .nonblocking_input = true};
    const process::Result count = process::run_pieces(AVL_COUNT, std::span(lines).first(4), options);
    EXPECT_EQ(count.exit_code, 0);
    EXPECT_EQ(count.err, "");
    EXPECT_EQ(count.out, count_prompt + key_prompts(3) + node_line(1, 1) + node_line(0, 2) + node_line(1, 3));

    const process::Result removal = process::run_pieces(AVL_INSERT_REMOVE, lines, options);
    EXPECT_EQ(removal.exit_code, 0);
    EXPECT_EQ(removal.err, "");
    EXPECT_EQ(removal.out, count_or_enter + key_prompts(3) + node_line(1, 1) + node_line(0, 2) + node_line(1, 3) +
                               removal_prompt + node_line(0, 1) + node_line(1, 3) + removal_prompt);
}

TEST(NonBlocking, OutputThatCannotBeTakenYetIsWaitedFor)
{
    std::string input = "300000\n";
    for (int i = 0; i < 300000; ++i) {
        input += std::to_string(i * 7919LL % 300007) + "\n";
    }
    // Megabytes of prompts and listing, far more than a pipe holds at once.
    const process::Result blocking = process::run(AVL_COUNT, input);
    const process::Result nonblocking = process::run(AVL_COUNT, input, {.nonblocking_output = true});
    ASSERT_GT(blocking.out.size(), 4u << 20);
    EXPECT_EQ(nonblocking.exit_code, 0);
    EXPECT_EQ(nonblocking.err, "");
    EXPECT_TRUE(nonblocking.out == blocking.out) << "got " << nonblocking.out.size() << " of " << blocking.out.size()
                                                 << " bytes";
}

struct Unreadable {
    const char* program;
    std::string output;
};

TEST(ReadError, IsReportedAfterTheDialogueNotTakenForTheEnd)
{
    const Unreadable cases[] = {{AVL_COUNT, count_prompt}, {AVL_INSERT_REMOVE, count_or_enter},
                                {BALANCED_TREE, count_prompt}};
    for (const Unreadable& c : cases) {
        const process::Result result = process::run(c.program, "", {.input_path = "/"}); // a directory
        EXPECT_EQ(result.exit_code, 1) << c.program;
        EXPECT_EQ(result.out, c.output) << c.program;
        EXPECT_EQ(result.err, "erro de leitura\n") << c.program;
    }
}

} // namespace
