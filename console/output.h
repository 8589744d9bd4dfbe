#pragma once
// A dialogue's output: gathered in one buffer and written in big blocks, so that a million keys
// cost a few hundred writes, not a million. It goes out when flushed (the line input flushes it
// before it waits for the person), when the buffer is full, and at the end. Text goes in through
// print, in console/format.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace console {

class Output {
public:
    explicit Output(int fd); // to a file descriptor; see system_io.h for what a failed write does
    Output();                // kept in memory, for text()
    ~Output();               // flushes what is left
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void flush();
    void write_blanks(std::size_t count);
    void write(std::string_view text);

    // Writes again the line written last, when it has no line end yet (a prompt), and flushes:
    // for a screen whose last lines someone else wrote. A line too long to keep is not written.
    void write_line_again();

    // The screen's line has ended by other means than this output (an Enter typed and echoed):
    // what write_line_again writes starts after it.
    void line_ended_on_screen();

    // What an output kept in memory has received since the last call.
    std::string take_text();

    // How many bytes have been written so far, and whether the last of them was a line feed
    // (false before any): for following where a screen's cursor stands.
    std::uint64_t bytes_written() const { return flushed_ + used_; }
    bool ends_line() const { return used_ > 0 ? buffer_[used_ - 1] == '\n' : last_flushed_ == '\n'; }

    // Room for `size` bytes at the end of the buffer, flushing it first when needed; `commit` then
    // says where the written bytes end. For print.
    char* reserve(std::size_t size)
    {
        if (size > capacity - used_) {
            flush();
        }
        return buffer_.get() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

    static constexpr std::size_t capacity = 128 * 1024;

private:
    void keep_open_line();

    int fd_ = -1;
    std::string kept_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t flushed_ = 0;
    char last_flushed_ = 0;
    // What has been flushed since the last line end, while it is short enough to keep.
    std::string open_line_;
    bool open_line_kept_ = true;
    static constexpr std::size_t open_line_limit = 1024;
};

} // namespace console
