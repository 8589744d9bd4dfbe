#pragma once
// The console dialogue shared by the three programs: prompts, lines read from the person, the ways
// a line becomes a number or a character, and the screen clearing.
//
// Output is gathered in one large buffer and written in big blocks. It goes out whenever the
// program has used up its input and asks the operating system for more (so every prompt is on the
// screen, or in the pipe, before the program waits), when the buffer is full, and at the end.
// A million keys from a file therefore cost a few hundred writes, not a million.
//
// Input is read in large chunks and cut into lines in place. A line is taken whole, however long:
// the buffer grows to hold it and nothing of it spills into the next line. Text-mode rules are
// applied here, the same on every platform: every carriage return is dropped, and byte 26 (Ctrl-Z)
// ends the input.

#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace console {

// Where a dialogue's input comes from: a file descriptor, or bytes held in memory.
struct Source {
    int fd = -1;                  // read with the system's read call when >= 0
    std::string_view bytes;       // otherwise these bytes, then end of input
    std::size_t chunk = SIZE_MAX; // most bytes one read of `bytes` hands over (tests cut it small)
};

// Where a dialogue's output goes: a file descriptor, or a string in memory.
struct Sink {
    int fd = -1;                  // written with the system's write call when >= 0
    std::string* text = nullptr;  // otherwise appended here
};

struct FreeBytes {
    void operator()(char* bytes) const;
};

struct Console {
    Source source;
    Sink sink;
    bool owns_terminal = false;   // clear_screen acts only for the process's own console

    // Input: bytes [line_begin, data_end) of `in` are read but not yet handed out as lines, and
    // the first `scanned` of them are known to hold no line feed. `in` is made at the first read.
    std::unique_ptr<char, FreeBytes> in;
    std::size_t in_capacity = 0;
    std::size_t line_begin = 0;
    std::size_t data_end = 0;
    std::size_t scanned = 0;
    bool source_done = false;     // the source has nothing more (or byte 26 was met)
    bool ended = false;           // read_line has reported the end: nothing more is ever read

    std::unique_ptr<char[]> out;
    std::size_t out_used = 0;

    Console(Source source, Sink sink);
    ~Console();                   // flushes what is left
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
};

inline constexpr std::size_t out_capacity = 128 * 1024;

// The process's standard input and output. While it lives, running out of memory anywhere in the
// program flushes its output, says "memoria insuficiente" on standard error and exits with
// status 1.
struct StandardConsole {
    Console console;
    StandardConsole();
    ~StandardConsole();
};

// Blanks the terminal and puts the cursor at its top-left corner. It acts on the process's
// controlling terminal (the console on Windows), not on standard output, so redirected output never
// receives an escape sequence; without a terminal it does nothing. Never fails.
void clear_screen(Console& con);

// Reads the next line, without its line feed. The view stays valid until the next read. Returns
// false at end of input, and from then on always, without reading again.
bool read_line(Console& con, std::string_view& line);

// Up to `lines.size()` of the lines that follow, as far as they are already read, left in place:
// for looking ahead, such as warming a cache, and never for the dialogue itself, because the
// carriage returns within a line are dropped only when the line is taken. Returns how many.
std::size_t peek_lines(const Console& con, std::span<std::string_view> lines);

// True once read_line has reported the end of input.
inline bool input_ended(const Console& con) { return con.ended; }

void write_blanks(Console& con, std::size_t count);
void flush(Console& con);

// A format in the printf notation, taken apart when the program is compiled: "%d" stands for a
// signed decimal, "%c" for one byte, and every other byte for itself. Written with print below.
template <std::size_t N>
struct Format {
    char text[N]{};

    consteval Format(const char (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = literal[i];
        }
    }

    static constexpr std::size_t length = N - 1;

    // Every '%' starts "%d" or "%c".
    static consteval bool well_formed(const Format& f)
    {
        for (std::size_t i = 0; i < length; ++i) {
            if (f.text[i] == '%') {
                if (i + 1 == length || (f.text[i + 1] != 'd' && f.text[i + 1] != 'c')) {
                    return false;
                }
                ++i;
            }
        }
        return true;
    }

    static consteval std::size_t conversions(const Format& f)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < length; ++i) {
            count += f.text[i] == '%' ? 1 : 0;
        }
        return count;
    }
};

namespace detail {

// The pieces of a format: the literal runs, with a conversion after each run but the last.
template <Format F>
struct Pieces {
    static constexpr std::size_t count = decltype(F)::conversions(F);

    static constexpr std::array<std::string_view, count + 1> runs()
    {
        std::array<std::string_view, count + 1> result{};
        std::size_t begin = 0;
        std::size_t next = 0;
        for (std::size_t i = 0; i < decltype(F)::length; ++i) {
            if (F.text[i] == '%') {
                result[next++] = std::string_view(F.text + begin, i - begin);
                begin = i + 2;
                ++i;
            }
        }
        result[next] = std::string_view(F.text + begin, decltype(F)::length - begin);
        return result;
    }

    static constexpr std::array<char, count + 1> kinds()
    {
        std::array<char, count + 1> result{};
        std::size_t next = 0;
        for (std::size_t i = 0; i + 1 < decltype(F)::length; ++i) {
            if (F.text[i] == '%') {
                result[next++] = F.text[++i];
            }
        }
        return result;
    }

    static constexpr auto literal = runs();
    static constexpr auto conversion = kinds();
};

// Room for `size` bytes at the end of the output buffer, flushing it first when needed.
char* reserve(Console& con, std::size_t size);
char* put_decimal(char* at, std::int32_t value);

inline char* put(char* at, std::string_view text)
{
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

} // namespace detail

// Writes `F` with each conversion filled by the next value, in order.
template <Format F, class... Values>
void print(Console& con, Values... values)
{
    static_assert(decltype(F)::well_formed(F), "a format takes only %d and %c");
    using P = detail::Pieces<F>;
    static_assert(sizeof...(Values) == P::count, "one value for each conversion of the format");
    constexpr std::size_t widest_value = 11; // "-2147483648"
    char* at = detail::reserve(con, decltype(F)::length + widest_value * sizeof...(Values));
    std::size_t piece = 0;
    const auto put_value = [&](auto value) {
        at = detail::put(at, P::literal[piece]);
        if (P::conversion[piece] == 'd') {
            at = detail::put_decimal(at, static_cast<std::int32_t>(value));
        } else {
            *at++ = static_cast<char>(value);
        }
        ++piece;
    };
    (put_value(values), ...);
    static_cast<void>(put_value); // a format without conversions uses none
    at = detail::put(at, P::literal[piece]);
    con.out_used = static_cast<std::size_t>(at - con.out.get());
}

// A count line, read as scanf's "%d" reads it: leading white space, an optional sign, digits
// gathered in 64 bits (saturating beyond that range), of which the low 32 are kept. Nothing when
// the line holds no digits where the number should start.
std::optional<std::int32_t> parse_count(std::string_view line);

// A key line: leading white space, an optional sign, then digits in wrapping 32-bit arithmetic;
// whatever follows is ignored, and a line without digits gives 0.
std::int32_t parse_key(std::string_view line);

// A value line: its first byte as typed (a blank included); nothing for the empty line.
std::optional<char> first_char(std::string_view line);

} // namespace console
