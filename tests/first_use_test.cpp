// What a person meets first: a mistyped command line, and a file saved in another encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"

namespace {

struct Program {
    std::string path;
    std::string name;
    std::string first_prompt;
};

const Program programs[] = {
    {AVL_COUNT, "avl-count", text::count_prompt},
    {AVL_INSERT_REMOVE, "avl-insert-remove", text::count_or_enter},
    {BALANCED_TREE, "balanced-tree", text::count_prompt},
};

struct Call {
    std::vector<std::string> arguments;
    int status;
    bool usage_on_stdout; // the usage and the summary on standard output (else the usage on standard error)
    bool version;
};

// The programs take no arguments: a mistake is said at once, and the input is not read (it holds
// a dialogue that would write a prompt).
TEST(Arguments, AMistakeGetsTheUsageAndStatus2HelpAndVersionStatus0)
{
    const Call calls[] = {
        {{"case1.in"}, 2, false, false}, {{"-"}, 2, false, false},         {{"--"}, 2, false, false},
        {{"-h"}, 2, false, false},       {{"--help", "x"}, 2, false, false}, {{"--Help"}, 2, false, false},
        {{""}, 2, false, false},         {{"--help"}, 0, true, false},     {{"--version"}, 0, false, true},
    };
    for (const Program& p : programs) {
        for (const Call& c : calls) {
            const std::string name = p.name + " " + testing::PrintToString(c.arguments);
            const process::Result result = process::run(p.path, "1\n5\n", {.arguments = c.arguments});
            const std::string usage = "uso: " + p.name + " < entrada\n";
            EXPECT_EQ(result.exit_code, c.status) << name;
            if (c.version) {
                EXPECT_EQ(result.out, p.name + " " + VERSION + "\n") << name;
                EXPECT_EQ(result.err, "") << name;
            } else if (c.usage_on_stdout) {
                EXPECT_TRUE(result.out.starts_with(usage)) << name << ": " << result.out;
                EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2) << name << ": " << result.out;
                EXPECT_EQ(result.err, "") << name;
            } else {
                EXPECT_EQ(result.out, "") << name;
                EXPECT_EQ(result.err, usage) << name;
            }
        }
    }
}

TEST(Arguments, HelpThatCannotBeWrittenIsAWriteError)
{
    for (const char* argument : {"--help", "--version"}) {
        const process::Result result = process::run(AVL_COUNT, "", {.output_path = "/dev/full", .arguments = {argument}});
        EXPECT_EQ(result.exit_code, 1) << argument;
        EXPECT_EQ(result.err, "erro de escrita\n") << argument;
    }
}

// A file in UTF-16 holds no line the programs can read as meant; rather than run a dialogue on
// nothing and report success, each program says so and fails. From a file nothing else is written;
// through a pipe the first prompt has gone out before the first bytes could arrive.
TEST(Encoding, Utf16InputIsRefusedWithAMessageAndStatus1)
{
    const std::string little_endian("\xff\xfe" "3\0\n\0" "1\0\n\0", 10);
    const std::string big_endian("\xfe\xff\0" "3\0\n\0" "1\0\n", 10);
    for (const Program& p : programs) {
        for (const std::string& input : {little_endian, big_endian, std::string("\xff\xfe", 2)}) {
            for (const bool through_pipe : {false, true}) {
                const std::string name = p.name + (through_pipe ? ", through a pipe, " : ", from a file, ") +
                                         testing::PrintToString(input);
                const process::Result result = process::run(p.path, input, {.input_through_pipe = through_pipe});
                EXPECT_EQ(result.exit_code, 1) << name;
                EXPECT_EQ(result.err, "entrada em UTF-16: salve o arquivo como texto simples (ANSI ou UTF-8)\n") << name;
                EXPECT_EQ(result.out, through_pipe ? p.first_prompt : "") << name;
            }
        }
    }
}

// The mark of UTF-16 counts only at the very start, and only whole.
TEST(Encoding, BytesLikeAMarkElsewhereReadAsBefore)
{
    const process::Result later = process::run(AVL_COUNT, "1\n\xff\xfe" "7\n");
    EXPECT_EQ(later.exit_code, 0);
    EXPECT_EQ(later.out, text::count_prompt + text::key_prompts(1) + text::node_line(0, 0));
    const process::Result alone = process::run(BALANCED_TREE, "\xff" "1\n");
    EXPECT_EQ(alone.exit_code, 0);
    EXPECT_EQ(alone.out, text::count_prompt);
}

} // namespace
