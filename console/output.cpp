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
    used_ = 0;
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

std::string Output::take_text()
{
    flush();
    return std::exchange(kept_, {});
}

} // namespace console
