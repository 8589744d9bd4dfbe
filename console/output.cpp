/*
 * Gathers text in one buffer and passes it in blocks to a descriptor or, without one, to a string
 * in memory. Text longer than the room left is split across flushes. Each flush also updates the
 * byte count and the copy of the unfinished line, from which a prompt is repeated.
 */
#include "console/output.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/system_io.h"

namespace console {

Output::Output(int fd) : fd_(fd), buffer_(new char[capacity]) {}

Output::Output() : buffer_(new char[capacity]) {}

Output::~Output() { flush(); }

void Output::flush()
{
    if (used_ == 0) {
        return;
    }
    if (fd_ >= 0) {
        system_io::write_all(fd_, buffer_.get(), used_);
    } else {
        kept_.append(buffer_.get(), used_);
    }
    flushed_ += used_;
    last_flushed_ = buffer_[used_ - 1];
    // Must run before used_ is reset, since it reads the flushed bytes still in the buffer.
    keep_open_line();
    used_ = 0;
}

// Only the buffer's last bytes are looked at: an open line longer than the limit is not kept, so
// a flush of prompts that never end a line costs no scan of the whole buffer.
void Output::keep_open_line()
{
    // One byte beyond the limit, so that a line feed followed by exactly 1024 bytes is found.
    const std::size_t looked_at = std::min(used_, open_line_limit + 1);
    const std::string_view tail(buffer_.get() + used_ - looked_at, looked_at);
    const std::size_t line_end = tail.rfind('\n');
    if (line_end != std::string_view::npos) {
        open_line_.assign(tail.substr(line_end + 1));
        open_line_kept_ = true;
    } else if (looked_at == used_ && open_line_kept_ && open_line_.size() + tail.size() <= open_line_limit) {
        open_line_ += tail;
    } else {
        // With 1000 bytes kept, 30 more would pass 1024: nothing is kept until a line ends.
        open_line_.clear();
        open_line_kept_ = false;
    }
}

void Output::write_line_again()
{
    flush();
    if (!open_line_kept_ || open_line_.empty()) {
        return;
    }
    // Emptied first, because the flush below adds the rewritten text to open_line_ and would
    // double it.
    const std::string line = std::exchange(open_line_, {});
    write(line);
    flush();
}

void Output::line_ended_on_screen()
{
    flush();
    open_line_.clear();
    open_line_kept_ = true;
}

void Output::write_blanks(std::size_t count)
{
    while (count > 0) {
        if (used_ == capacity) {
            flush();
        }
        const std::size_t part = std::min(count, capacity - used_);
        std::memset(buffer_.get() + used_, ' ', part);
        used_ += part;
        count -= part;
    }
}

void Output::write(std::string_view text)
{
    while (!text.empty()) {
        if (used_ == capacity) {
            flush();
        }
        const std::size_t part = std::min(text.size(), capacity - used_);
        std::memcpy(buffer_.get() + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
    }
}

std::string Output::take_text()
{
    flush();
    return std::exchange(kept_, {});
}

} // namespace console
