#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"

using console::Console;
using console::Sink;
using console::Source;

namespace {

struct KeyCase {
    std::string line;
    std::int32_t key;
};

TEST(ParseKey, FollowsTheKeyRules)
{
    const KeyCase cases[] = {
        {"", 0},
        {"42", 42},
        {" 42", 42},
        {"+42", 42},
        {"42 43", 42},
        {"--5", 0},
        {"-7", -7},
        {"12abc", 12},
        {"abc", 0},
        {"+", 0},
        {"- 5", 0},
        {"\t\v\f\r 9", 9},
        {"\xa0" "5", 0}, // bytes from 128 up are not white space
        {"4294967297", 1},
        {"2147483648", INT32_MIN},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", 1661992959},
        {std::string(12, ' ') + "42", 42},
        {std::string(100000, ' ') + "-42", -42},
        {std::string("7\0" "9", 3), 7},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(console::parse_key(c.line), c.key) << "line \"" << c.line.substr(0, 30) << "\"";
    }
}

struct CountCase {
    std::string line;
    std::optional<std::int32_t> count;
};

TEST(ParseCount, ReadsLikeScanfAndKeepsTheLow32Bits)
{
    const CountCase cases[] = {
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"   ", std::nullopt},
        {"\xe9" "3", std::nullopt},
        {"3 nos", 3},
        {" -2", -2},
        {"+7x", 7},
        {"0", 0},
        {"2147483647", INT32_MAX},
        {"4294967297", 1},
        {"-2147483649", INT32_MAX},
        {"-9223372036854775807", 1},
        {"9223372036854775807", -1},
        {"9223372036854775808", -1},      // saturates to the largest 64-bit value
        {"99999999999999999999999", -1},
        {"-9223372036854775808", 0},
        {"-99999999999999999999", 0},     // saturates to the smallest 64-bit value
        {std::string(20, ' ') + "12", 12},
    };
    for (const CountCase& c : cases) {
        EXPECT_EQ(console::parse_count(c.line), c.count) << "line \"" << c.line << "\"";
    }
}

TEST(FirstChar, TakesTheFirstByteAsTyped)
{
    EXPECT_EQ(console::first_char(""), std::nullopt);
    EXPECT_EQ(console::first_char(" x"), ' ');
    EXPECT_EQ(console::first_char("xyz"), 'x');
    EXPECT_EQ(console::first_char("\xe9"), '\xe9');
}

std::vector<std::string> lines_of(const std::string& input, std::size_t chunk)
{
    std::string out;
    Console con(Source{.bytes = input, .chunk = chunk}, Sink{.text = &out});
    std::vector<std::string> lines;
    std::string_view line;
    while (console::read_line(con, line)) {
        lines.emplace_back(line);
    }
    EXPECT_FALSE(console::read_line(con, line)) << "the end of input must stay the end";
    EXPECT_TRUE(console::input_ended(con));
    return lines;
}

struct LineCase {
    std::string name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(ReadLine, CutsLinesTheSameWhateverTheChunks)
{
    const std::string long_line(600000, 'x'); // more than the first input buffer holds
    const LineCase cases[] = {
        {"plain", "a\nb\n", {"a", "b"}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"no final line feed", "a\nb", {"a", "b"}},
        {"carriage returns only", "1\r2\r3\r", {"123"}},
        {"carriage return inside", "4\r2\n", {"42"}},
        {"byte 26 ends the input", "a\n\x1a" "b\n", {"a"}},
        {"byte 26 mid-line", "ab\x1a" "cd\n", {"ab"}},
        {"empty lines", "\r\n\n", {"", ""}},
        {"nothing", "", {}},
        {"only carriage returns at the end", "a\n\r\r", {"a"}},
        {"nul byte kept", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"long line", long_line + "\n7\n", {long_line, "7"}},
    };
    for (const LineCase& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, SIZE_MAX}) {
            EXPECT_EQ(lines_of(c.input, chunk), c.lines) << c.name << ", chunks of " << chunk;
        }
    }
}

TEST(PeekLines, ShowsTheBufferedLinesWithoutTakingThem)
{
    std::string out;
    Console con(Source{.bytes = "1\n22\n333\n44"}, Sink{.text = &out});
    std::string_view line;
    ASSERT_TRUE(console::read_line(con, line));
    std::array<std::string_view, 8> ahead;
    // Only whole lines: the unfinished "44" is not yet a line.
    ASSERT_EQ(console::peek_lines(con, ahead), 2u);
    EXPECT_EQ(ahead[0], "22");
    EXPECT_EQ(ahead[1], "333");
    ASSERT_TRUE(console::read_line(con, line));
    EXPECT_EQ(line, "22") << "peeking must not take a line";
    std::array<std::string_view, 1> one;
    ASSERT_EQ(console::peek_lines(con, one), 1u);
    EXPECT_EQ(one[0], "333");
}

TEST(Output, GoesOutWhenInputIsNeededAndNotBefore)
{
    std::string out;
    Console con(Source{.bytes = "5\n6\n", .chunk = 4}, Sink{.text = &out});
    std::string_view line;
    console::print<"first? ">(con);
    ASSERT_TRUE(console::read_line(con, line));
    EXPECT_EQ(out, "first? ") << "the prompt must be out before the program waits for input";
    console::print<"second? ">(con);
    ASSERT_TRUE(console::read_line(con, line));
    EXPECT_EQ(line, "6");
    EXPECT_EQ(out, "first? ") << "no flush while the answer is already at hand";
    console::flush(con);
    EXPECT_EQ(out, "first? second? ");
}

TEST(Output, FormatsNumbersCharactersAndLongRuns)
{
    std::string out;
    {
        Console con(Source{}, Sink{.text = &out});
        console::print<"%d com %d ocorrencia(s)\n">(con, INT32_MIN, INT32_MAX);
        console::print<"%c|%c\n">(con, 'A', '\xe9');
        console::write_blanks(con, console::out_capacity * 2 + 5);
        console::print<"%d|">(con, 7);
    }
    const std::string head = "-2147483648 com 2147483647 ocorrencia(s)\nA|\xe9\n";
    ASSERT_EQ(out.size(), head.size() + console::out_capacity * 2 + 5 + 2);
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_EQ(out.find_first_not_of(' ', head.size()), head.size() + console::out_capacity * 2 + 5);
    EXPECT_EQ(out.substr(out.size() - 2), "7|");
}

} // namespace
