#include "console/console.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace console {
namespace {

constexpr std::size_t first_in_capacity = 256 * 1024;
constexpr char end_of_text = 26;

#ifdef _WIN32
long os_read(int fd, char* buffer, std::size_t size)
{
    return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
long os_write(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
#else
long os_read(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long os_write(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }
#endif

// Output that can no longer be written (a closed pipe, a full disk) ends the program at once:
// going on would only loop over a dialogue nobody can see.
[[noreturn]] void abandon_output() { std::_Exit(1); }

void write_out(const Sink& sink, const char* bytes, std::size_t size)
{
    if (sink.fd < 0) {
        if (sink.text != nullptr) {
            sink.text->append(bytes, size);
        }
        return;
    }
    while (size > 0) {
        const long written = os_write(sink.fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            abandon_output();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

long read_source(Source& source, char* buffer, std::size_t room)
{
    if (source.fd < 0) {
        const std::size_t size = std::min({room, source.bytes.size(), source.chunk});
        if (size == 0) {
            return 0; // an empty view may hold no pointer at all, which memcpy must not see
        }
        std::memcpy(buffer, source.bytes.data(), size);
        source.bytes.remove_prefix(size);
        return static_cast<long>(size);
    }
    for (;;) {
        const long got = os_read(source.fd, buffer, room);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got; // an error reads as the end of input
    }
}

// Brings more input into the buffer, first making room for it: the unread bytes move to the
// front, and the buffer doubles only when a single line fills it.
void fill(Console& con)
{
    flush(con);
    const std::size_t pending = con.data_end - con.line_begin;
    if (con.line_begin > 0) {
        std::memmove(con.in.get(), con.in.get() + con.line_begin, pending);
        con.line_begin = 0;
        con.data_end = pending;
    }
    if (con.data_end == con.in_capacity) {
        // realloc can move a large buffer by remapping its pages, so a very long line costs its
        // own size in memory once, not twice.
        const std::size_t capacity = con.in_capacity == 0 ? first_in_capacity : con.in_capacity * 2;
        void* larger = nullptr;
        while ((larger = std::realloc(con.in.get(), capacity)) == nullptr) {
            const std::new_handler out_of_memory = std::get_new_handler();
            if (out_of_memory == nullptr) {
                std::abort();
            }
            out_of_memory();
        }
        static_cast<void>(con.in.release());
        con.in.reset(static_cast<char*>(larger));
        con.in_capacity = capacity;
    }
    const long got = read_source(con.source, con.in.get() + con.data_end, con.in_capacity - con.data_end);
    if (got <= 0) {
        con.source_done = true;
        return;
    }
    char* fresh = con.in.get() + con.data_end;
    con.data_end += static_cast<std::size_t>(got);
    if (const void* stop = std::memchr(fresh, end_of_text, static_cast<std::size_t>(got))) {
        con.data_end = static_cast<std::size_t>(static_cast<const char*>(stop) - con.in.get());
        con.source_done = true;
    }
}

// Most lines are a number or a character: a plain loop finds their end sooner than a call to
// memchr, which takes over for longer lines.
char* find_line_feed(char* from, char* end)
{
    constexpr std::ptrdiff_t short_line = 16;
    char* const short_end = end - from < short_line ? end : from + short_line;
    for (char* at = from; at != short_end; ++at) {
        if (*at == '\n') {
            return at;
        }
    }
    return short_end == end ? nullptr
                            : static_cast<char*>(std::memchr(short_end, '\n', static_cast<std::size_t>(end - short_end)));
}

std::string_view drop_carriage_returns(char* begin, char* end)
{
    char* kept = static_cast<char*>(std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)));
    if (kept == nullptr) {
        return {begin, static_cast<std::size_t>(end - begin)};
    }
    for (const char* from = kept; from != end; ++from) {
        if (*from != '\r') {
            *kept++ = *from;
        }
    }
    return {begin, static_cast<std::size_t>(kept - begin)};
}

// White space as the C library's isspace sees it in the "C" locale: tab to carriage return and
// the blank; no byte from 128 up.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view skip_space(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && is_space(line[i])) {
        ++i;
    }
    return line.substr(i);
}

Console* memory_failure_console = nullptr;

[[noreturn]] void out_of_memory()
{
    if (memory_failure_console != nullptr) {
        flush(*memory_failure_console);
    }
    static constexpr char message[] = "memoria insuficiente\n";
    write_out(Sink{.fd = 2, .text = nullptr}, message, sizeof message - 1);
    std::_Exit(1);
}

} // namespace

void FreeBytes::operator()(char* bytes) const { std::free(bytes); }

Console::Console(Source source, Sink sink)
    : source(source), sink(sink), out(new char[out_capacity])
{
}

Console::~Console() { flush(*this); }

StandardConsole::StandardConsole() : console(Source{.fd = 0, .bytes = {}}, Sink{.fd = 1, .text = nullptr})
{
#ifdef _WIN32
    _setmode(0, _O_BINARY);
#endif
    console.owns_terminal = true;
    memory_failure_console = &console;
    std::set_new_handler(out_of_memory);
}

StandardConsole::~StandardConsole()
{
    std::set_new_handler(nullptr);
    memory_failure_console = nullptr;
}

void clear_screen(Console& con)
{
    if (!con.owns_terminal) {
        return;
    }
#ifdef _WIN32
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        const COORD home = {0, 0};
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterA(screen, ' ', cells, home, &done);
        FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &done);
        SetConsoleCursorPosition(screen, home);
    }
    CloseHandle(screen);
#else
    // Home, erase the screen, erase the scrollback.
    static constexpr char sequence[] = "\x1b[H\x1b[2J\x1b[3J";
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return;
    }
    std::size_t done = 0;
    while (done < sizeof sequence - 1) {
        const long written = ::write(tty, sequence + done, sizeof sequence - 1 - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    ::close(tty);
#endif
}

bool read_line(Console& con, std::string_view& line)
{
    while (!con.ended) {
        char* const begin = con.in.get() + con.line_begin;
        char* const end = con.in.get() + con.data_end;
        char* const scan_from = begin + con.scanned;
        char* const feed = find_line_feed(scan_from, end);
        if (feed != nullptr) {
            line = drop_carriage_returns(begin, feed);
            con.line_begin = static_cast<std::size_t>(feed + 1 - con.in.get());
            con.scanned = 0;
            return true;
        }
        con.scanned = static_cast<std::size_t>(end - begin);
        if (!con.source_done) {
            fill(con);
            continue;
        }
        // The input has ended: what is left, if anything survives the dropped carriage returns,
        // is the last line.
        line = drop_carriage_returns(begin, end);
        con.line_begin = con.data_end;
        con.scanned = 0;
        con.ended = line.empty();
        if (!con.ended) {
            return true;
        }
    }
    return false;
}

std::size_t peek_lines(const Console& con, std::span<std::string_view> lines)
{
    std::size_t found = 0;
    const char* at = con.in.get() + con.line_begin;
    const char* const end = con.in.get() + con.data_end;
    while (found < lines.size() && at != end) {
        const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (feed == nullptr) {
            break;
        }
        lines[found++] = {at, static_cast<std::size_t>(feed - at)};
        at = feed + 1;
    }
    return found;
}

void flush(Console& con)
{
    if (con.out_used > 0) {
        write_out(con.sink, con.out.get(), con.out_used);
        con.out_used = 0;
    }
}

void write_blanks(Console& con, std::size_t count)
{
    while (count > 0) {
        if (con.out_used == out_capacity) {
            flush(con);
        }
        const std::size_t part = std::min(count, out_capacity - con.out_used);
        std::memset(con.out.get() + con.out_used, ' ', part);
        con.out_used += part;
        count -= part;
    }
}

namespace detail {

char* reserve(Console& con, std::size_t size)
{
    if (size > out_capacity - con.out_used) {
        flush(con);
    }
    return con.out.get() + con.out_used;
}

char* put_decimal(char* at, std::int32_t value) { return std::to_chars(at, at + 11, value).ptr; }

} // namespace detail

std::optional<std::int32_t> parse_count(std::string_view line)
{
    line = skip_space(line);
    bool negative = false;
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    if (line.empty() || !is_digit(line[0])) {
        return std::nullopt;
    }
    // The magnitude saturates just past the 64-bit range, as strtoll's result would.
    constexpr std::uint64_t most_positive = INT64_MAX;
    const std::uint64_t limit = negative ? most_positive + 1 : most_positive;
    std::uint64_t magnitude = 0;
    for (std::size_t i = 0; i < line.size() && is_digit(line[i]); ++i) {
        const auto digit = static_cast<std::uint64_t>(line[i] - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    const std::uint64_t value = negative ? 0 - magnitude : magnitude;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t parse_key(std::string_view line)
{
    line = skip_space(line);
    bool negative = false;
    if (!line.empty() && (line[0] == '+' || line[0] == '-')) {
        negative = line[0] == '-';
        line.remove_prefix(1);
    }
    std::uint32_t value = 0; // unsigned, so that overflow wraps as two's complement
    for (std::size_t i = 0; i < line.size() && is_digit(line[i]); ++i) {
        value = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
    }
    return static_cast<std::int32_t>(negative ? 0 - value : value);
}

std::optional<char> first_char(std::string_view line)
{
    if (line.empty()) {
        return std::nullopt;
    }
    return line[0];
}

} // namespace console
