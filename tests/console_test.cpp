#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <random>

#include "console/console.h"
#include "console/list_tree.h"
#include "console/parse.h"
#include "tests/chunked.h"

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

// The first character of a value line: a whole UTF-8 character when one starts the line, else
// the first byte, so that single-byte code pages keep working.
TEST(FirstChar, TakesAWholeUtf8CharacterOrElseTheFirstByte)
{
    struct Case {
        std::string_view line;
        std::optional<std::string_view> value;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {" x", " "},
        {"xyz", "x"},
        {"\xc3\xa7" "ao", "\xc3\xa7"},          // c cedilla, then more
        {"\xe2\x82\xac", "\xe2\x82\xac"},       // the euro sign, three bytes
        {"\xf0\x9f\x8c\xb3!", "\xf0\x9f\x8c\xb3"}, // four bytes
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"}, // U+10FFFF, the last there is
        {"\xe9", "\xe9"},                       // Latin-1 e acute: a lone byte
        {"\xc3", "\xc3"},                       // a lead byte with nothing after it
        {"\xc3(", "\xc3"},                      // a lead byte before ASCII
        {"\xc0\xa7", "\xc0"},                   // overlong two-byte form
        {"\xe0\x80\xaf", "\xe0"},               // overlong three-byte form
        {"\xed\xa0\x80", "\xed"},               // a surrogate
        {"\xf4\x90\x80\x80", "\xf4"},           // past U+10FFFF
        {"\xf0\x9f\x8c", "\xf0"},               // cut short
        {"\xa7", "\xa7"},                       // a continuation byte first
    };
    for (const Case& c : cases) {
        const std::optional<console::Character> got = console::first_char(c.line);
        ASSERT_EQ(got.has_value(), c.value.has_value()) << testing::PrintToString(c.line);
        if (got) {
            EXPECT_EQ(got->text(), *c.value) << testing::PrintToString(c.line);
        }
    }
}

// What each reading makes of a line; the gist of a long line must give the same.
struct Readings {
    std::optional<std::int32_t> count;
    std::int32_t key;
    std::optional<console::Character> value;
    bool operator==(const Readings&) const = default;
};

Readings readings(std::string_view line)
{
    return {console::parse_count(line), console::parse_key(line), console::first_char(line)};
}

std::string without_carriage_returns(std::string line)
{
    std::erase(line, '\r');
    return line;
}

TEST(LineGist, ReadsAsTheWholeLineDoes)
{
    // Lines built from the pieces that matter to a reading, in runs long and short.
    const std::string blanks = " \t\v\f\r";
    const std::vector<std::string> others = {"x", std::string(1, '\0'), "\xa0", "++", "-+", ".", "\xc3\xa7",
                                             "\xf0\x9f\x8c\xb3", "\xe2\x82"};
    std::mt19937 random(11);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto run = [&](std::string_view from, std::size_t longest) {
        std::string text;
        for (std::size_t i = pick(longest + 1); i > 0; --i) {
            text += from[pick(from.size())];
        }
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        std::string line = run("\r", 2) + run(blanks, 3) + run("+-", 1) + run("\r", 1) + run("0", pick(2) * 25) +
                           run("0123456789", pick(3) == 0 ? 40 : 12) + run("\r", 1);
        if (pick(2) == 0) {
            line += others[pick(others.size())] + run("0123456789 -", 5);
        }
        if (pick(6) == 0) {
            line.insert(0, others[pick(others.size())]);
        }
        console::LineGist gist;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t piece = 1 + pick(7);
            gist.add(std::string_view(line).substr(at, piece));
            at += piece;
        }
        const std::string whole = without_carriage_returns(line);
        const std::string short_line = gist.text();
        ASSERT_EQ(readings(short_line), readings(whole)) << "line \"" << line << "\"";
        ASSERT_EQ(short_line.empty(), whole.empty()) << "line \"" << line << "\"";
        ASSERT_LE(short_line.size(), 23u); // a blank, a sign, 21 digits
    }
}

std::vector<std::string> lines_of(const std::string& input, std::size_t chunk)
{
    console::LineInput in(test::chunked(input, chunk));
    std::vector<std::string> lines;
    std::string_view line;
    while (in.read_line(line)) {
        lines.emplace_back(line);
    }
    EXPECT_FALSE(in.read_line(line)) << "the end of input must stay the end";
    EXPECT_TRUE(in.ended());
    EXPECT_FALSE(in.read_failed());
    return lines;
}

struct LineCase {
    std::string name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(ReadLine, CutsLinesTheSameWhateverTheChunks)
{
    const std::string longest(console::LineInput::capacity - 1, 'x'); // the longest line taken whole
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
        {"longest line that fits", "1\n" + longest + "\n7\n", {"1", longest, "7"}},
    };
    for (const LineCase& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, SIZE_MAX}) {
            if (chunk < 7 && c.input.size() > 100000) {
                continue; // a byte at a time through the longest line says nothing more, slowly
            }
            EXPECT_EQ(lines_of(c.input, chunk), c.lines) << c.name << ", chunks of " << chunk;
        }
    }
}

// Every short line length, each line followed by others, in every chunk size up to past the
// longest: the search for a line's end has a fast path for short lines, whose edges are here.
TEST(ReadLine, EveryShortLengthInEveryChunkSize)
{
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            line += static_cast<char>('0' + i % 10);
        }
        const std::string input = line + "\n" + line + "\r\n2\n" + line;
        const std::vector<std::string> expected = {line, line, "2"};
        for (std::size_t chunk = 1; chunk <= 45; ++chunk) {
            std::vector<std::string> lines = expected;
            if (!line.empty()) {
                lines.push_back(line);
            }
            ASSERT_EQ(lines_of(input, chunk), lines) << "lines of " << length << " bytes, chunks of " << chunk;
        }
    }
}

struct LongLine {
    std::string name;
    std::string line;
};

// Lines longer than the input buffer are not kept whole; each reads as it would have whole, and
// the lines around it are untouched.
TEST(ReadLine, LongerLinesReadAsTheyWouldWhole)
{
    const std::size_t past = console::LineInput::capacity + 1000;
    const LongLine cases[] = {
        {"blanks before a count", std::string(past, ' ') + "-12 nos"},
        {"text after a key's digits", "+42" + std::string(past, 'z')},
        {"carriage returns only", std::string(past, '\r')},
        {"nul bytes", std::string(past, '\0')},
        {"a blank first, then a number", "\t" + std::string(past, ' ') + "7"},
        {"zeros before the digits", "-" + std::string(past, '0') + "2147483648"},
        {"digits past the 64-bit range", std::string(past, '9')},
        {"digits just inside the 64-bit range", std::string(past, '0') + "9223372036854775807"},
    };
    for (const LongLine& c : cases) {
        for (const bool last : {false, true}) {
            for (const std::size_t chunk : {std::size_t{4096}, std::size_t{100000}, SIZE_MAX}) {
                const std::string input = "first\n" + c.line + (last ? "" : "\nnext\n");
                console::LineInput in(test::chunked(input, chunk));
                std::string_view line;
                ASSERT_TRUE(in.read_line(line));
                EXPECT_EQ(line, "first");
                const std::string whole = without_carriage_returns(c.line);
                if (whole.empty() && last) {
                    EXPECT_FALSE(in.read_line(line)) << c.name << ": nothing of the last line is left";
                    continue;
                }
                ASSERT_TRUE(in.read_line(line)) << c.name;
                EXPECT_EQ(readings(line), readings(whole)) << c.name << ", chunks of " << chunk;
                EXPECT_EQ(line.empty(), whole.empty()) << c.name;
                if (!last) {
                    ASSERT_TRUE(in.read_line(line)) << c.name;
                    EXPECT_EQ(line, "next") << c.name;
                }
                EXPECT_FALSE(in.read_line(line)) << c.name;
            }
        }
    }
}

TEST(ReadLine, AReadErrorEndsTheInputAndIsKnown)
{
    int calls = 0;
    console::LineInput in([&calls](std::span<char> room) -> long {
        if (calls++ > 0) {
            return -1;
        }
        room[0] = '5';
        room[1] = '\n';
        room[2] = '6';
        return 3;
    });
    std::string_view line;
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "5");
    ASSERT_TRUE(in.read_line(line)) << "what arrived before the error is kept";
    EXPECT_EQ(line, "6");
    EXPECT_FALSE(in.read_line(line));
    EXPECT_TRUE(in.read_failed());
    EXPECT_FALSE(in.read_line(line));
    EXPECT_EQ(calls, 2) << "nothing is read after the error";
}

TEST(PeekLines, ShowsTheBufferedLinesWithoutTakingThem)
{
    console::LineInput in(std::string_view("1\n22\n333\n44"));
    std::string_view line;
    ASSERT_TRUE(in.read_line(line));
    std::array<std::string_view, 8> ahead;
    // Only whole lines: the unfinished "44" is not yet a line.
    ASSERT_EQ(in.peek_lines(ahead), 2u);
    EXPECT_EQ(ahead[0], "22");
    EXPECT_EQ(ahead[1], "333");
    ASSERT_TRUE(in.read_line(line));
    EXPECT_EQ(line, "22") << "peeking must not take a line";
    std::array<std::string_view, 1> one;
    ASSERT_EQ(in.peek_lines(one), 1u);
    EXPECT_EQ(one[0], "333");
}

TEST(Output, FormatsNumbersCharactersAndLongRuns)
{
    console::Output out;
    console::print<"%d com %d ocorrencia(s)\n">(out, INT32_MIN, INT32_MAX);
    console::print<"%c|%c\n">(out, 'A', '\xe9');
    console::print<"%d %d %d\n">(out, std::uint32_t{4294967295}, std::int16_t{-7}, std::uint8_t{200});
    out.write_blanks(console::Output::capacity * 2 + 5);
    console::print<"%d|">(out, 7);
    const std::string text = out.take_text();
    const std::string head = "-2147483648 com 2147483647 ocorrencia(s)\nA|\xe9\n4294967295 -7 200\n";
    ASSERT_EQ(text.size(), head.size() + console::Output::capacity * 2 + 5 + 2);
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.find_first_not_of(' ', head.size()), head.size() + console::Output::capacity * 2 + 5);
    EXPECT_EQ(text.substr(text.size() - 2), "7|");
    EXPECT_EQ(out.take_text(), "");
}

template <console::Format F, class... Values>
concept printable = requires(console::Output& out, Values... values) { console::print<F>(out, values...); };

// A value that does not fit its conversion is refused when the program is compiled.
static_assert(printable<"%d", int> && printable<"%d", std::uint32_t> && printable<"%d", short>);
static_assert(!printable<"%d", std::int64_t> && !printable<"%d", std::uint64_t>, "would be cut to 32 bits");
static_assert(!printable<"%d", double> && !printable<"%d", bool> && !printable<"%d", char>);
static_assert(printable<"%c", char> && !printable<"%c", int> && !printable<"%c", bool>);
static_assert(printable<"%d %c", int, char> && !printable<"%d %c", char, int>, "in the order of the format");
static_assert(!printable<"%d", int, int> && !printable<"%d %d", int> && printable<"plain">);


// The listing for shapes no balanced tree takes: long one-sided chains and a zigzag, much deeper
// than a band of levels fetched together, and a full tree, whose bands are full. Each is checked
// against a plain in-order writer.
struct ChainNode {
    int key;
    ChainNode* left = nullptr;
    ChainNode* right = nullptr;
};

void write_node_line(console::Output& out, const ChainNode& node)
{
    console::print<"%d\n">(out, node.key);
}

void expected_listing(std::string& text, const ChainNode* node, int depth)
{
    if (node != nullptr) {
        expected_listing(text, node->left, depth + 1);
        text += std::string(static_cast<std::size_t>(depth), ' ') + std::to_string(node->key) + "\n";
        expected_listing(text, node->right, depth + 1);
    }
}

// Links nodes[first..last] as the subtree that `pick` shapes, and returns its root.
template <class Pick>
ChainNode* shape(std::vector<ChainNode>& nodes, int first, int last, Pick pick)
{
    if (first > last) {
        return nullptr;
    }
    const int at = pick(first, last);
    ChainNode& node = nodes[static_cast<std::size_t>(at)];
    node.left = shape(nodes, first, at - 1, pick);
    node.right = shape(nodes, at + 1, last, pick);
    return &node;
}

TEST(ListTree, IndentsEveryShapeByDepthInKeyOrder)
{
    struct ShapeCase {
        const char* name;
        int size;
        int (*pick)(int first, int last);
    };
    const ShapeCase cases[] = {
        {"leaning left", 40, [](int, int last) { return last; }},
        {"leaning right", 40, [](int first, int) { return first; }},
        {"zigzag", 41, [](int first, int last) { return (last - first) % 2 == 0 ? first : last; }},
        {"full", 1023, [](int first, int last) { return (first + last) / 2; }},
    };
    for (const ShapeCase& c : cases) {
        std::vector<ChainNode> nodes(static_cast<std::size_t>(c.size));
        for (int i = 0; i < c.size; ++i) {
            nodes[static_cast<std::size_t>(i)].key = i;
        }
        const ChainNode* root = shape(nodes, 0, c.size - 1, c.pick);
        console::Output out;
        console::list_tree(out, root, 0);
        std::string expected;
        expected_listing(expected, root, 0);
        EXPECT_EQ(out.take_text(), expected) << c.name;
    }
}

} // namespace
