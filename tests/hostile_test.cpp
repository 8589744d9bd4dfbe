// Whatever arrives, the programs answer as the dialogue says, end cleanly and never hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <random>
#include <map>
#include <string>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/expect_dialogue.h"
#include "tests/process.h"

#include "tests/sanitizer.h"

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
    // The explicit length carries the string past its nul byte and stops before the last line
    // feed, so the second key ends with the input. The literal is split after \x80 because 7abc
    // are hex digits too and would join the escape. Neither key line starts with a digit, so both
    // read as 0, which is then counted twice.
    const std::string nul_and_high_bytes("2\n\0\xff\xfe\n\x80" "7abc\n", 11);
    const std::string ten_thousand_blank_lines = "10000\n" + std::string(10000, '\n');
    // A prompt is written before its line is read, so input that runs out leaves one prompt more
    // than there were lines: three keys under the huge count give four prompts. Carriage returns
    // vanish without ending a line, so "3\r1\r2\r3\r" is the single count 3123, followed by one
    // unanswered key prompt and no listing. Byte 26 ends the input but keeps the 4 before it. In
    // the balanced tree of two values the first is the root, so the second is listed above it,
    // indented by one blank.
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
        test::expect_dialogue(c.program, {c.name, c.input, c.output});
    }
}

// The program's input is before, then megabytes of filler, then after, with no line feed added
// between them; a case that needs one must put it in before or after.
struct LongLine {
    std::string name;
    std::string program;
    std::string before;
    char filler;
    std::size_t megabytes;
    std::string after;
    std::string output;
};

// A line is taken as it streams in, so memory stays small however long it is.
TEST(ResourceLimits, ALineOfAnyLengthTakesLittleMemory)
{
    // A count without digits reads as 0, so the nul bytes bring only the count prompt. A key stops
    // at its first non-digit, so 42 followed by 100 MB of z is still 42. The carriage returns
    // leave an empty line, which ends the removals, so the 9 after it is never taken as a key.
    const LongLine cases[] = {
        {"1 GB of nul bytes as the count", AVL_COUNT, "", '\0', 1000, "", count_prompt},
        {"100 MB of blanks before a count", AVL_COUNT, "", ' ', 100, "2\n5\n-6\n",
         count_prompt + key_prompts(2) + node_line(1, -6) + node_line(0, 5)},
        {"100 MB of text after a key's digits", AVL_COUNT, "1\n42", 'z', 100, "\n",
         count_prompt + key_prompts(1) + node_line(0, 42)},
        {"100 MB of carriage returns: an empty line", AVL_INSERT_REMOVE, "1\n7\n", '\r', 100, "\n9\n",
         count_or_enter + key_prompts(1) + node_line(0, 7) + removal_prompt},
    };
    // One buffer serves each filler byte, and the input repeats a view of it, so a gigabyte of
    // input costs the test one megabyte. The search below expects to find a match: a case with a
    // new filler needs its buffer added here.
    const std::string megabyte_of[] = {std::string(1 << 20, '\0'), std::string(1 << 20, ' '),
                                       std::string(1 << 20, 'z'), std::string(1 << 20, '\r')};
    for (const LongLine& c : cases) {
        const std::string* filler = std::find_if(std::begin(megabyte_of), std::end(megabyte_of),
                                                 [&](const std::string& m) { return m[0] == c.filler; });
        std::vector<std::string_view> input = {c.before};
        input.insert(input.end(), c.megabytes, *filler);
        input.push_back(c.after);
        const process::Result result =
            process::run_pieces(c.program, input, {.seconds = 120, .input_through_pipe = true});
        EXPECT_FALSE(result.timed_out) << c.name;
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.out, c.output) << c.name;
#ifndef UNDER_SANITIZER
        // The bound is 8192 KiB, or 8 MiB, far below the shortest of these lines, so a program
        // that stored the line whole would go over it.
        EXPECT_LT(result.peak_kib, 8 << 10) << c.name;
#endif
    }
}

TEST(ResourceLimits, AMillionKeysFitInTheAddressSpaceTheyNeed)
{
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "address-space limits do not work under the sanitizer";
#endif
    // 1M random keys take 32 MB of nodes; the limit leaves the program, its libraries and its
    // buffers about 16 MB more, and no room for blocks that reserve more than they hold.
    std::mt19937 random(5);
    std::string input = "1000000\n";
    // Random keys can repeat, so the expected number of lines and the last line's count come from
    // this map rather than from the million keys sent.
    std::map<std::int32_t, int> counts;
    for (int i = 0; i < 1000000; ++i) {
        const auto key = static_cast<std::int32_t>(random());
        ++counts[key];
        input += std::to_string(key) + "\n";
    }
    const process::Result result = process::run(AVL_COUNT, input, {.address_space_limit = 50000L * 1024});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    // One line is expected for each distinct key. This must stop the test on failure, since the
    // search for the last line below relies on output that is not empty.
    ASSERT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), static_cast<long>(counts.size()));
    const std::string_view out = result.out;
    // Searching from size - 2 skips the final line feed and finds the one before the last line. In
    // "a\nbc\n", of size 5, it finds position 1, and the view starts at 2. With a single line,
    // npos + 1 wraps to 0 and takes the whole output.
    const std::string_view last = out.substr(out.rfind('\n', out.size() - 2) + 1);
    // The indentation shows the node's depth, which the test does not predict, so it is stripped
    // and the line compared as if at depth 0.
    EXPECT_EQ(last.substr(last.find_first_not_of(' ')), node_line(0, counts.rbegin()->first, counts.rbegin()->second))
        << "the listing ends with the largest key";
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
    // Steps over one complete prompt at a time, numbered from 1, and stops at the first text that
    // differs. A prompt cut short does not match, so at stays where it began and falls short of
    // the output's size in the check below.
    for (std::string next = "Forneca o no 1: "; result.out.compare(at, next.size(), next) == 0;
         next = "Forneca o no " + std::to_string(prompts + 1) + ": ") {
        at += next.size();
        ++prompts;
    }
    EXPECT_EQ(at, result.out.size()) << "after " << prompts << " prompts";
    // The lower bound shows that memory ran out well into the keys, not at the start; the upper
    // one shows that it ran out before the last key was asked for.
    EXPECT_GT(prompts, 1000);
    EXPECT_LT(prompts, keys);
}

struct Limited {
    const char* program;
    std::string input;
    std::string output;
};

// From a limit too tight for the program to be loaded at all up to one it runs in, step by step:
// wherever it starts, it either runs its dialogue or says "memoria insuficiente" and exits with
// status 1. Never a signal, whatever the allocation that fails first.
TEST(ResourceLimits, EveryAddressSpaceLimitEndsInTheDialogueOrInTheMessage)
{
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "address-space limits do not work under the sanitizer";
#endif
    const Limited cases[] = {
        {AVL_COUNT, "2\n5\n5\n", count_prompt + key_prompts(2) + node_line(0, 5, 2)},
        {AVL_INSERT_REMOVE, "1\n5\n5\n\n", count_or_enter + key_prompts(1) + node_line(0, 5) + removal_prompt + removal_prompt},
        {BALANCED_TREE, "1\nA\n", count_prompt + value_prompt + "A\n"},
    };
    constexpr long step = 16 << 10;
    for (const Limited& c : cases) {
        int out_of_memory = 0;
        int completed_in_a_row = 0;
        // Sixteen completed runs in a row, covering 256 KiB of limits, end the sweep. A run that
        // ends out of memory starts that count again, so one early success is not enough. From 1
        // MiB up to 64 MiB there are at most 4032 runs.
        for (long limit = 1 << 20; completed_in_a_row < 16 && limit < (64L << 20); limit += step) {
            const process::Result result = process::run(c.program, c.input, {.address_space_limit = limit});
            const std::string at = std::string(c.program) + " at " + std::to_string(limit >> 10) + " KiB";
            ASSERT_FALSE(result.timed_out) << at;
            ASSERT_EQ(result.signal, 0) << at << ": " << result.err;
            if (result.exit_code == 127) { // not started: the loader or exec could not map it
                continue;
            }
            if (result.exit_code == 1) {
                EXPECT_EQ(result.err, "memoria insuficiente\n") << at;
                ++out_of_memory;
                completed_in_a_row = 0;
            } else {
                EXPECT_EQ(result.exit_code, 0) << at;
                EXPECT_EQ(result.err, "") << at;
                EXPECT_EQ(result.out, c.output) << at;
                ++completed_in_a_row;
            }
        }
        // These two checks keep the sweep from passing emptily, as it would if no limit let the
        // program start or if none made it run out of memory.
        EXPECT_EQ(completed_in_a_row, 16) << c.program << " never ran its dialogue";
        EXPECT_GT(out_of_memory, 0) << c.program << ": no limit fell between loading and the dialogue";
    }
}

struct BrokenOutput {
    std::string name;
    process::Options options;
    std::string err;
    bool may_end_by_sigpipe = false; // else it must exit with status 1
};

TEST(BrokenOutput, EndsPromptlyWithAFailureThatSaysWhy)
{
    // The prompts for 200000 lines come to megabytes, so each program is still writing when its
    // output breaks. All three read a count first, so one input serves them; the balanced tree
    // takes the key lines as values.
    const std::string input = many_keys(200000);
    const BrokenOutput cases[] = {
        // A reader that went away needs no message: it will not read one either. Where SIGPIPE
        // is ignored, and on Windows, which has no such signal, the program ends by itself.
        {"reader stops after 100 bytes", {.seconds = 20, .read_at_most = 100}, "", true},
        {"reader stops, SIGPIPE ignored", {.seconds = 20, .read_at_most = 100, .ignore_sigpipe = true}, ""},
        {"standard output closed", {.seconds = 20, .close_stdout = true}, "erro de escrita\n"},
        {"a full device", {.seconds = 20, .output_path = "/dev/full"}, "erro de escrita\n"},
    };
    for (const BrokenOutput& c : cases) {
        for (const char* program : {AVL_COUNT, AVL_INSERT_REMOVE, BALANCED_TREE}) {
            const process::Result result = process::run(program, input, c.options);
            const std::string at = c.name + ", " + program;
            EXPECT_FALSE(result.timed_out) << at;
            // Only a case that allows it may end by SIGPIPE; every other ending must be an exit
            // with status 1. What the program wrote to standard error is compared either way.
            if (!(c.may_end_by_sigpipe && result.signal == SIGPIPE)) {
                EXPECT_EQ(result.signal, 0) << at;
                EXPECT_EQ(result.exit_code, 1) << at;
            }
            EXPECT_EQ(result.err, c.err) << at;
        }
    }
}

} // namespace
