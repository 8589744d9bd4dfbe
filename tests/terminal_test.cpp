// The programs at a real terminal and behind pipes: the screen is cleared on the terminal itself,
// and every prompt can be read before it is answered.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "tests/dialogue_text.h"
#include "tests/process.h"

namespace {

const std::string clear_sequence = "\x1b[H\x1b[2J\x1b[3J";
using text::count_prompt;

struct Terminal {
    int master = -1;
    std::string slave_name;
};

Terminal open_terminal()
{
    Terminal t;
    t.master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (t.master >= 0 && ::grantpt(t.master) == 0 && ::unlockpt(t.master) == 0) {
        t.slave_name = ::ptsname(t.master);
    }
    return t;
}

// Starts `path` with the terminal as its controlling terminal and standard input; its standard
// output goes to the terminal as well, or to `output_fd` when that is given.
pid_t start_on_terminal(const std::string& path, const Terminal& t, int output_fd = -1)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        const int slave = ::open(t.slave_name.c_str(), O_RDWR);
        ::ioctl(slave, TIOCSCTTY, 0);
        termios mode{};
        ::tcgetattr(slave, &mode);
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(slave, TCSANOW, &mode);
        ::dup2(slave, 0);
        ::dup2(output_fd >= 0 ? output_fd : slave, 1);
        ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return pid;
}

TEST(Terminal, ClearsTheScreenBeforeTheFirstPrompt)
{
    const Terminal t = open_terminal();
    ASSERT_FALSE(t.slave_name.empty());
    const pid_t pid = start_on_terminal(AVL_COUNT, t);
    const std::string shown = process::read_until(t.master, count_prompt);
    EXPECT_EQ(shown, clear_sequence + count_prompt);
    ASSERT_EQ(::write(t.master, "0\n", 2), 2);
    EXPECT_EQ(process::wait_for(pid), 0);
    ::close(t.master);
}

TEST(Terminal, RedirectedOutputGetsNoEscapeWhileTheTerminalIsCleared)
{
    const Terminal t = open_terminal();
    ASSERT_FALSE(t.slave_name.empty());
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = start_on_terminal(AVL_COUNT, t, out[1]);
    ::close(out[1]);
    EXPECT_EQ(process::read_until(t.master, clear_sequence), clear_sequence);
    EXPECT_EQ(process::read_until(out[0], count_prompt), count_prompt);
    ASSERT_EQ(::write(t.master, "1\n5\n", 4), 4);
    EXPECT_EQ(process::read_until(out[0], "ocorrencia(s)\n"), "Forneca o no 1: 5 com 1 ocorrencia(s)\n");
    EXPECT_EQ(process::wait_for(pid), 0);
    ::close(out[0]);
    ::close(t.master);
}

TEST(Pipes, EachPromptArrivesBeforeItsAnswerIsSent)
{
    process::Child child = process::start_piped(AVL_INSERT_REMOVE);
    ASSERT_GT(child.pid, 0);
    const auto answer = [&](const std::string& text) {
        ASSERT_EQ(::write(child.to_child, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    EXPECT_EQ(process::read_until(child.from_child, "(<enter>=fim): "), text::count_or_enter);
    answer("2\n");
    EXPECT_EQ(process::read_until(child.from_child, "no 1: "), "Forneca o no 1: ");
    answer("8\n");
    EXPECT_EQ(process::read_until(child.from_child, "no 2: "), "Forneca o no 2: ");
    answer("8\n");
    const std::string& removal_prompt = text::removal_prompt;
    EXPECT_EQ(process::read_until(child.from_child, removal_prompt), "8 com 2 ocorrencia(s)\n" + removal_prompt);
    answer("3\n");
    EXPECT_EQ(process::read_until(child.from_child, removal_prompt),
              "O no 3 nao se encontra na arvore\n8 com 2 ocorrencia(s)\n" + removal_prompt);
    answer("\n");
    ::close(child.to_child);
    EXPECT_EQ(process::read_until(child.from_child, "never"), "");
    EXPECT_EQ(process::wait_for(child.pid), 0);
    ::close(child.from_child);
}

} // namespace
