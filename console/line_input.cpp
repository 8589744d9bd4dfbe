#include "console/line_input.h"

#include <algorithm>
#include <cstring>

#include "console/format.h"
#include "console/parse.h"
#include "console/system_io.h"
#include "console/terminal.h"

namespace console {
namespace {

constexpr char substitute = 26; // SUB, typed as Ctrl-Z: the end of the input on Windows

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

} // namespace

LineInput::LineInput(int fd)
    : LineInput(Reader([this, fd](std::span<char> room) {
          return system_io::read_some(fd, room.data(), room.size(), [this] { after_interruption(); });
      }))
{
}

LineInput::LineInput(std::string_view bytes)
    : LineInput(Reader([bytes](std::span<char> room) mutable {
          const std::size_t size = std::min(room.size(), bytes.size());
          if (size > 0) { // an empty view may hold no pointer at all, which memcpy must not see
              std::memcpy(room.data(), bytes.data(), size);
              bytes.remove_prefix(size);
          }
          return static_cast<long>(size);
      }))
{
}

LineInput::LineInput(Reader reader) : reader_(std::move(reader)), buffer_(new char[capacity]) {}

void LineInput::tie(Output& out, Screen screen)
{
    tied_ = &out;
    screen_ = screen;
}

bool LineInput::at_margin() const
{
    if (!screen_.shown) {
        return echo_ends_line_; // the screen holds nothing but what was typed
    }
    return tied_->bytes_written() == written_at_echo_ ? echo_ends_line_ : tied_->ends_line();
}

// Called when the input has ended, as soon as that is known and again when the end is reported,
// since a prompt may stand between the two.
void LineInput::return_to_margin()
{
    if (!screen_.typed || at_margin()) {
        return;
    }
    if (screen_.shown) {
        print<"\n">(*tied_);
    } else {
        write_to_terminal("\n");
        echo_ends_line_ = true;
    }
}

void LineInput::end_at_margin()
{
    if (screen_.shown && !at_margin()) {
        print<"\n">(*tied_);
        tied_->flush();
    }
}

// A read interrupted by a signal: when it was the continue after a stop (Ctrl-Z, then fg), the
// person is back at a screen whose last lines are the shell's, and the prompt they answer is
// shown again.
void LineInput::after_interruption()
{
    if (screen_.prompt_again && continued() && owns_terminal()) {
        tied_->write_line_again();
    }
}

// A file may come in short reads (a network file system, a byte at a time): reading goes on until
// the start is known.
void LineInput::read_start()
{
    while (!start_settled_ && !source_done_) {
        fill();
    }
}

// Brings more input into the buffer, behind the bytes not yet handed out, which first move to the
// front. Returns false when nothing more came.
bool LineInput::fill()
{
    if (tied_ != nullptr) {
        tied_->flush();
    }
    const std::size_t pending = data_end_ - line_begin_;
    if (line_begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + line_begin_, pending);
        line_begin_ = 0;
        data_end_ = pending;
    }
    const long got = reader_(std::span(buffer_.get() + data_end_, capacity - data_end_));
    if (got <= 0) {
        source_done_ = true;
        read_failed_ = got < 0;
        settle_start();
        return_to_margin();
        return false;
    }
    char* fresh = buffer_.get() + data_end_;
    data_end_ += static_cast<std::size_t>(got);
    if (screen_.echoed) {
        // All of it was echoed, byte 26 and what follows included.
        echo_ends_line_ = buffer_[data_end_ - 1] == '\n';
        written_at_echo_ = tied_->bytes_written();
        if (std::memchr(fresh, '\n', static_cast<std::size_t>(got)) != nullptr) {
            tied_->line_ended_on_screen();
        }
    }
    if (const void* stop = std::memchr(fresh, substitute, static_cast<std::size_t>(got))) {
        data_end_ = static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.get());
        source_done_ = true;
        return_to_margin();
    }
    settle_start();
    return true;
}

// Looks for a byte-order mark once the first bytes are in, or all there will be. No line feed is
// part of a mark, so no line is handed out before this has settled.
void LineInput::settle_start()
{
    if (start_settled_) {
        return;
    }
    static constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
    static constexpr std::string_view utf16_marks[] = {"\xFF\xFE", "\xFE\xFF"};
    const std::string_view start(buffer_.get(), data_end_);
    const auto may_become = [&](std::string_view mark) { return start.size() < mark.size() && mark.starts_with(start); };
    if (!source_done_ && (may_become(utf8_mark) || may_become(utf16_marks[0]) || may_become(utf16_marks[1]))) {
        return;
    }
    start_settled_ = true;
    if (start.starts_with(utf8_mark)) {
        line_begin_ = utf8_mark.size();
        scanned_ = 0;
    } else if (start.starts_with(utf16_marks[0]) || start.starts_with(utf16_marks[1])) {
        in_utf16_ = true;
        source_done_ = true;
        line_begin_ = data_end_ = scanned_ = 0;
    }
}

bool LineInput::read_line(std::string_view& line)
{
    while (!ended_) {
        char* const begin = buffer_.get() + line_begin_;
        char* const end = buffer_.get() + data_end_;
        char* const feed = find_line_feed(begin + scanned_, end);
        if (feed != nullptr) {
            line = drop_carriage_returns(begin, feed);
            line_begin_ = static_cast<std::size_t>(feed + 1 - buffer_.get());
            scanned_ = 0;
            return true;
        }
        scanned_ = static_cast<std::size_t>(end - begin);
        if (!source_done_) {
            if (line_begin_ == 0 && data_end_ == capacity) {
                if (take_long_line(line)) {
                    return true;
                }
                continue;
            }
            fill();
            continue;
        }
        // The input has ended: what is left, if anything survives the dropped carriage returns,
        // is the last line.
        line = drop_carriage_returns(begin, end);
        line_begin_ = data_end_;
        scanned_ = 0;
        if (!line.empty()) {
            return true;
        }
        end_input();
    }
    return false;
}

// The buffer is full and holds no line feed: the line is taken as it streams by, into its gist.
// Returns false when the input ended with nothing of the line left after the carriage returns.
bool LineInput::take_long_line(std::string_view& line)
{
    LineGist gist;
    bool line_feed_met = false;
    for (;;) {
        char* const begin = buffer_.get() + line_begin_;
        char* const end = buffer_.get() + data_end_;
        char* const feed = std::find(begin, end, '\n');
        gist.add({begin, static_cast<std::size_t>(feed - begin)});
        if (feed != end) {
            line_begin_ = static_cast<std::size_t>(feed + 1 - buffer_.get());
            line_feed_met = true;
            break;
        }
        line_begin_ = data_end_;
        if (source_done_ || !fill()) {
            break;
        }
    }
    scanned_ = 0;
    long_line_ = gist.text();
    line = long_line_;
    return line_feed_met || !line.empty();
}

void LineInput::end_input()
{
    ended_ = true;
    return_to_margin();
    if (tied_ != nullptr) {
        tied_->flush();
    }
}

std::size_t LineInput::peek_lines(std::span<std::string_view> lines) const
{
    std::size_t found = 0;
    const char* at = buffer_.get() + line_begin_;
    const char* const end = buffer_.get() + data_end_;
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

} // namespace console
