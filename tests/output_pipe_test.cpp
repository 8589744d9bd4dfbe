#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "console/console.h"
#include "tests/chunked.h"

// The output buffer against a real pipe, whose other end shows when the bytes went out.

namespace {

// What has reached the other end of a pipe so far.
std::string arrived(int fd)
{
    std::string got;
    char buffer[256];
    for (long n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(Output, GoesOutWhenInputIsNeededAndNotBefore)
{
    int pipe_ends[2];
    ASSERT_EQ(::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC), 0);
    {
        console::Output out(pipe_ends[1]);
        console::LineInput in(test::chunked("5\n6\n", 4));
        in.tie(out);
        std::string_view line;
        console::print<"first? ">(out);
        EXPECT_EQ(arrived(pipe_ends[0]), "");
        ASSERT_TRUE(in.read_line(line));
        EXPECT_EQ(arrived(pipe_ends[0]), "first? ") << "the prompt must be out before the program waits for input";
        console::print<"second? ">(out);
        ASSERT_TRUE(in.read_line(line));
        EXPECT_EQ(line, "6");
        EXPECT_EQ(arrived(pipe_ends[0]), "") << "no flush while the answer is already at hand";
        out.flush();
        EXPECT_EQ(arrived(pipe_ends[0]), "second? ");
        console::print<"last">(out);
    }
    EXPECT_EQ(arrived(pipe_ends[0]), "last") << "what is left goes out at the end";
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

} // namespace
