// Whatever arrives, the programs answer as the dialogue says, end cleanly and never hang.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_SANITIZER 1 // its shadow memory needs more address space than any limit a test sets
#endif

namespace {

using namespace text;

std::string many_keys(int count)
{
    std::string input = std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) {
        input += std::to_string(i * 7) + "\n";
    }
    return input;
}

struct Hostile {
    std::string name;
    std::string program;
    std::string input;
    std::string output;
};

TEST(HostileInput, GivesExactlyTheDialogue)
{
    const std::string nul_and_high_bytes("2\n\0\xff\xfe\n\x80" "7abc\n", 11);
    const std::string ten_thousand_blank_lines = "10000\n" + std::string(10000, '\n');
    const Hostile cases[] = {
        {"nul and high bytes as keys", AVL_COUNT, nul_and_high_bytes,
         count_prompt + key_prompts(2) + "0 com 2 ocorrencia(s)\n"},
        {"carriage returns only: one line", AVL_COUNT, "3\r1\r2\r3\r", count_prompt + key_prompts(1)},
        {"byte 26 mid-line", AVL_COUNT, "2\n4\x1a" "2\n5\n", count_prompt + key_prompts(2) + "4 com 1 ocorrencia(s)\n"},
        {"huge count, three keys", AVL_COUNT, "2147483647\n3\n1\n2\n",
         count_prompt + key_prompts(4) + " 1 com 1 ocorrencia(s)\n2 com 1 ocorrencia(s)\n 3 com 1 ocorrencia(s)\n"},
        {"smallest count", AVL_COUNT, "-2147483648\n1\n", count_prompt},
        {"smallest key", AVL_COUNT, "1\n-2147483648\n", count_prompt + key_prompts(1) + "-2147483648 com 1 ocorrencia(s)\n"},
        {"ten thousand blank lines", AVL_COUNT, ten_thousand_blank_lines,
         count_prompt + key_prompts(10000) + "0 com 10000 ocorrencia(s)\n"},
        {"no final line feed", AVL_COUNT, "2\n1\n2", count_prompt + key_prompts(2) + "1 com 1 ocorrencia(s)\n 2 com 1 ocorrencia(s)\n"},
        {"garbage removals", AVL_INSERT_REMOVE, "1\n5\n\x01\n\xff\n\n",
         count_or_enter + key_prompts(1) + "5 com 1 ocorrencia(s)\n" + removal_prompt +
             absent(0) + "5 com 1 ocorrencia(s)\n" + removal_prompt +
             absent(0) + "5 com 1 ocorrencia(s)\n" + removal_prompt},
        {"smallest count, then removals", AVL_INSERT_REMOVE, "-2147483648\n", count_or_enter + removal_prompt},
        {"nul and high bytes as values", BALANCED_TREE, std::string("2\n\0\n\xff\n", 6),
         count_prompt + value_prompt + value_prompt + std::string(" \xff\n\0\n", 5)},
        {"carriage returns only, values", BALANCED_TREE, "2\rA\rB\r", count_prompt + value_prompt},
    };
    for (const Hostile& c : cases) {
        const process::Result result = process::run(c.program, c.input);
        EXPECT_FALSE(result.timed_out) << c.name;
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.out, c.output) << c.name;
    }
}

TEST(ResourceLimits, TwentyMegabyteLineCostsItsSizeOnce)
{
    const std::string megabyte(1 << 20, ' ');
    std::vector<std::string_view> input = {"1\n"};
    input.insert(input.end(), 20, megabyte);
    input.push_back("5\n");
    const process::Result result = process::run_pieces(AVL_COUNT, input);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, count_prompt + key_prompts(1) + "5 com 1 ocorrencia(s)\n");
#ifndef UNDER_SANITIZER
    EXPECT_LT(result.peak_kib, 40 << 10) << "the line should be held once, in a buffer at most twice its size";
#endif
}

TEST(ResourceLimits, MemoryExhaustionSaysSoAndExitsWithStatus1)
{
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "address-space limits do not work under the sanitizer";
#endif
    const int keys = 3000000; // about 100 MB of nodes, far over the limit
    const process::Result result = process::run(AVL_COUNT, many_keys(keys), {.address_space_limit = 64L << 20});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0) << "no abort, no core";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "memoria insuficiente\n");
    // What was written stays whole: the count prompt, then complete key prompts and no listing.
    ASSERT_TRUE(result.out.starts_with(count_prompt));
    std::size_t at = count_prompt.size();
    int prompts = 0;
    for (std::string next = "Forneca o no 1: "; result.out.compare(at, next.size(), next) == 0;
         next = "Forneca o no " + std::to_string(prompts + 1) + ": ") {
        at += next.size();
        ++prompts;
    }
    EXPECT_EQ(at, result.out.size()) << "after " << prompts << " prompts";
    EXPECT_GT(prompts, 1000);
    EXPECT_LT(prompts, keys);
}

struct BrokenOutput {
    std::string name;
    process::Options options;
};

TEST(BrokenOutput, EndsQuietlyAndPromptlyWithAFailure)
{
    const std::string input = many_keys(200000);
    const BrokenOutput cases[] = {
        {"reader stops after 100 bytes", {.seconds = 20, .read_at_most = 100}},
        {"reader stops, SIGPIPE ignored", {.seconds = 20, .read_at_most = 100, .ignore_sigpipe = true}},
        {"standard output closed", {.seconds = 20, .close_stdout = true}},
    };
    for (const BrokenOutput& c : cases) {
        for (const char* program : {AVL_COUNT, AVL_INSERT_REMOVE}) {
            const process::Result result = process::run(program, input, c.options);
            EXPECT_FALSE(result.timed_out) << c.name << ", " << program;
            EXPECT_TRUE(result.signal == SIGPIPE || (result.signal == 0 && result.exit_code != 0))
                << c.name << ", " << program << ": signal " << result.signal << ", exit " << result.exit_code;
            EXPECT_LT(result.err.size(), 200u) << c.name << ", " << program;
        }
    }
}

} // namespace
