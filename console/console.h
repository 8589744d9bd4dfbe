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

#include <cstddef>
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

// True once read_line has reported the end of input.
inline bool input_ended(const Console& con) { return con.ended; }

void write_text(Console& con, std::string_view text);
void write_blanks(Console& con, std::size_t count);
void flush(Console& con);

// Writes `format` with each "%d" replaced by the next value in decimal and each "%c" by the next
// value as one byte; every other byte is written as it stands.
void write_formatted(Console& con, std::string_view format, std::span<const std::int32_t> values);

template <class... Values>
void print(Console& con, std::string_view format, Values... values)
{
    if constexpr (sizeof...(Values) == 0) {
        write_formatted(con, format, {});
    } else {
        const std::int32_t list[] = {static_cast<std::int32_t>(values)...};
        write_formatted(con, format, list);
    }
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
