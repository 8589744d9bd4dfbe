#pragma once
// A dialogue's input, taken a line at a time. It is read in large chunks and cut into lines in
// place. The same text rules hold on every platform: every carriage return is dropped, and byte 26
// (Ctrl-Z) ends the input. A UTF-8 byte-order mark that starts the input is passed over; one of
// UTF-16 ends the input at once, since no line of it reads as the person meant. Memory stays
// bounded whatever arrives: a line too long for the buffer is taken as it streams by, keeping only
// what the readings of console/parse.h take from it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/output.h"

namespace console {

// What a person sees of a dialogue on a terminal's screen.
struct Screen {
    bool typed = false;        // the input is typed at the terminal
    bool shown = false;        // the output is written on it
    bool echoed = false;       // the terminal shows what is typed
    bool prompt_again = false; // after a stop and a continue, the prompt waiting is written again
};

class LineInput {
public:
    // Puts the next bytes in `room` and says how many: more than 0, 0 at the end of input, or -1
    // when reading failed.
    using Reader = std::function<long(std::span<char> room)>;

    explicit LineInput(int fd);              // from a file descriptor (see Screen::prompt_again)
    explicit LineInput(std::string_view bytes); // from bytes in memory, which must outlive it
    explicit LineInput(Reader reader);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // `out` is flushed before every wait for input, so that each prompt is out before its answer
    // is read. On a screen the cursor is followed: it is at the left margin when the last thing
    // shown there was a line feed, written (when the output is shown) or typed (when echoed).
    // When the input is typed, whatever ends it (the end of file after a line or on its own, byte
    // 26, a read error), what follows starts at the margin: a line feed goes first when the cursor
    // is elsewhere, into `out` when it is shown, else straight to the terminal, so that output
    // taken elsewhere keeps exactly the dialogue's bytes.
    void tie(Output& out, Screen screen = {});

    // Ends the last line on the screen, when the output is shown there and the cursor is not at
    // the margin, so that whatever the terminal shows next starts a line of its own.
    void end_at_margin();

    // The next line, without its line feed; the view stays valid until the next call. Returns
    // false at the end of input (also after a read error), and from then on always, without
    // reading again.
    bool read_line(std::string_view& line);

    bool ended() const { return ended_; }
    bool read_failed() const { return read_failed_; }
    bool in_utf16() const { return in_utf16_; } // the input began with a UTF-16 byte-order mark

    // Reads the first bytes now, before any prompt, for a source that cannot be waiting for one
    // (a file): so that input in UTF-16 is known before the dialogue begins.
    void read_start();

    // Up to `lines.size()` of the lines that follow, as far as they are already read, left in place:
    // for looking ahead, such as warming a cache, and never for the dialogue itself, because the
    // carriage returns within a line are dropped only when the line is taken. Returns how many.
    std::size_t peek_lines(std::span<std::string_view> lines) const;

    static constexpr std::size_t capacity = 256 * 1024;

private:
    bool fill();
    void settle_start();
    bool take_long_line(std::string_view& line);
    void end_input();
    bool at_margin() const;
    void return_to_margin();
    void after_interruption();

    Reader reader_;
    Output* tied_ = nullptr;
    Screen screen_;
    // What the screen showed last, when it was input echoed: whether it ended a line, and how much
    // had been written by then. The program starts at the margin, after the command's own Enter.
    bool echo_ends_line_ = true;
    std::uint64_t written_at_echo_ = 0;
    // Bytes [line_begin_, data_end_) of the buffer are read but not yet handed out as lines, and
    // the first `scanned_` of them are known to hold no line feed.
    std::unique_ptr<char[]> buffer_;
    std::size_t line_begin_ = 0;
    std::size_t data_end_ = 0;
    std::size_t scanned_ = 0;
    std::string long_line_;
    bool source_done_ = false;   // the source has nothing more (or byte 26 was met)
    bool start_settled_ = false; // whether the input starts with a byte-order mark is known
    bool in_utf16_ = false;
    bool read_failed_ = false;
    bool ended_ = false;         // read_line has reported the end
};

} // namespace console
