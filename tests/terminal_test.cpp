// The programs at a real terminal and behind pipes: the screen is cleared on the terminal itself,
// and every prompt can be read before it is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <sys/syscall.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/dialogue_text.h"
#include "tests/process.h"

namespace {

const std::string clear_sequence = "\x1b[H\x1b[2J\x1b[3J";
using text::absent;
using text::count_or_enter;
using text::count_prompt;
using text::key_prompts;
using text::node_line;
using text::value_prompt;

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

// Skipped where no pseudo-terminal can be had, but under CI, which must not pass with these tests
// left out, a failure.
#define SKIP_WITHOUT_TERMINAL(t)                                                                                       \
    if ((t).slave_name.empty()) {                                                                                      \
        if (std::getenv("CI") != nullptr) {                                                                            \
            FAIL() << "no pseudo-terminal can be opened here, and CI needs these tests";                               \
        }                                                                                                              \
        GTEST_SKIP() << "no pseudo-terminal can be opened here";                                                       \
    }

struct Start {
    int input_fd = -1;          // standard input: the terminal, or this
    int output_fd = -1;         // standard output: the terminal, or this
    int error_fd = -1;          // standard error: as this process has it, or this
    bool controlling = true;    // the terminal is the program's controlling terminal
    bool background = false;    // the program is a background job of the terminal, which has tostop set
    bool writes_allowed = false; // (in the background) tostop is not set: background jobs may write
    const char* term = "xterm"; // TERM, or none
    bool as_a_shell_leaves_it = false; // echo, canonical input and output processing on
    bool echo_off = false;             // (as a shell leaves it) but with echo off, as after `stty -echo`
};

[[noreturn]] void exec_program(const std::string& path, const char* term)
{
    if (term != nullptr) {
        ::setenv("TERM", term, 1);
    } else {
        ::unsetenv("TERM");
    }
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
}

// Starts `path` in a session of its own on the terminal: echo and output processing off, so that
// the master side reads exactly what the program writes, unless the terminal is as a shell leaves
// it. In the background, the program runs in a
// process group of its own under a parent that stays in the terminal's foreground and exits with
// the program's status, or with 99 if the program was stopped.
pid_t start_on_terminal(const std::string& path, const Terminal& t, const Start& how = {})
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    ::close(t.master);
    ::setsid();
    const int slave = ::open(t.slave_name.c_str(), how.controlling ? O_RDWR : O_RDWR | O_NOCTTY);
    if (how.controlling) {
        ::ioctl(slave, TIOCSCTTY, 0);
    }
    termios mode{};
    ::tcgetattr(slave, &mode);
    if (how.as_a_shell_leaves_it) {
        mode.c_lflag |= ECHO | ECHOCTL | ICANON | ISIG | IEXTEN;
        mode.c_iflag |= ICRNL;
        mode.c_oflag |= OPOST | ONLCR;
        if (how.echo_off) {
            mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        }
    } else {
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    }
    mode.c_lflag |= how.background && !how.writes_allowed ? TOSTOP : 0;
    ::tcsetattr(slave, TCSANOW, &mode);
    ::dup2(how.input_fd >= 0 ? how.input_fd : slave, 0);
    ::dup2(how.output_fd >= 0 ? how.output_fd : slave, 1);
    if (how.error_fd >= 0) {
        ::dup2(how.error_fd, 2);
    }
    if (!how.background) {
        exec_program(path, how.term);
    }
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        exec_program(path, how.term);
    }
    int status = 0;
    ::waitpid(job, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
        ::kill(job, SIGKILL);
        std::_Exit(99);
    }
    std::_Exit(WIFEXITED(status) ? WEXITSTATUS(status) : 98);
}

TEST(Terminal, ClearsTheScreenBeforeTheFirstPromptUnlessTheTerminalIsDumbOrUnknown)
{
    struct Case {
        const char* term;
        std::string shown;
    };
    for (const Case& c : {Case{"xterm", clear_sequence + count_prompt}, Case{nullptr, count_prompt}, Case{"", count_prompt},
                          Case{"dumb", count_prompt}}) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        const pid_t pid = start_on_terminal(AVL_COUNT, t, {.term = c.term});
        EXPECT_EQ(process::read_until(t.master, count_prompt), c.shown) << (c.term != nullptr ? c.term : "no TERM");
        ASSERT_EQ(::write(t.master, "0\n", 2), 2);
        EXPECT_EQ(process::wait_for(pid), 0) << "avl-count, after the count 0 was typed (-124: hung)";
        ::close(t.master);
    }
}

TEST(Terminal, RedirectedOutputGetsNoEscapeWhileTheTerminalIsCleared)
{
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = start_on_terminal(AVL_COUNT, t, {.output_fd = out[1]});
    ::close(out[1]);
    EXPECT_EQ(process::read_until(t.master, clear_sequence), clear_sequence);
    EXPECT_EQ(process::read_until(out[0], count_prompt), count_prompt);
    ASSERT_EQ(::write(t.master, "1\n5\n", 4), 4);
    EXPECT_EQ(process::read_until(out[0], "ocorrencia(s)\n"), "Forneca o no 1: 5 com 1 ocorrencia(s)\n");
    EXPECT_EQ(process::wait_for(pid), 0) << "avl-count, after a key was typed with its output on a pipe (-124: hung)";
    ::close(out[0]);
    ::close(t.master);
}

// All that has reached the terminal's screen by the time the program has ended.
std::string shown_on(const Terminal& t)
{
    std::string shown;
    const int flags = ::fcntl(t.master, F_GETFL);
    ::fcntl(t.master, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = ::read(t.master, buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
}

struct Redirection {
    const char* name;
    bool input_from_terminal;
    bool output_to_terminal;
    bool cleared;
};

// The program in the terminal's foreground: the screen is the person's to keep when neither the
// input nor the output is the terminal, as in a script that runs `avl-count < case.in > case.out`.
TEST(Terminal, ClearsTheScreenOnlyWhenInputOrOutputIsTheTerminal)
{
    const Redirection cases[] = {
        {"typed, output to a file", true, false, true},
        {"input from a file, output on the screen", false, true, true},
        {"input from a file, output to a file", false, false, false},
    };
    for (const Redirection& c : cases) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        if (!c.input_from_terminal) {
            ASSERT_EQ(::write(in[1], "0\n", 2), 2);
        }
        ::close(in[1]);
        const pid_t pid = start_on_terminal(AVL_COUNT, t, {.input_fd = c.input_from_terminal ? -1 : in[0],
                                                           .output_fd = c.output_to_terminal ? -1 : out[1]});
        ::close(in[0]);
        ::close(out[1]);
        std::string shown;
        if (c.input_from_terminal) { // typed once the program has the terminal as it set it, without echo
            shown = process::read_until(t.master, clear_sequence);
            ASSERT_EQ(::write(t.master, "0\n", 2), 2);
        }
        EXPECT_EQ(process::read_until(out[0], "never", 5), c.output_to_terminal ? "" : count_prompt) << c.name;
        EXPECT_EQ(process::wait_for(pid), 0) << c.name;
        shown += shown_on(t);
        // A program that ends with its output on the screen ends its last line there.
        EXPECT_EQ(shown, (c.cleared ? clear_sequence : "") + (c.output_to_terminal ? count_prompt + "\n" : "")) << c.name;
        ::close(out[0]);
        ::close(t.master);
    }
}

// An input that is already there: a pipe holding `text`, closed behind it.
int input_holding(std::string_view text)
{
    int in[2];
    if (::pipe(in) != 0) {
        return -1;
    }
    if (::write(in[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        return -1;
    }
    ::close(in[1]);
    return in[0];
}

// `avl-count < keys.txt > out.txt &`, and `avl-count < keys.txt &` with the output on the screen
// where background jobs may write there: the screen is the foreground job's, and is not cleared.
TEST(Terminal, ABackgroundJobLeavesTheScreenAloneAndIsNotStopped)
{
    const std::string dialogue = count_prompt + key_prompts(2) + "4 com 2 ocorrencia(s)\n";
    for (const bool output_on_screen : {false, true}) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const int input = input_holding("2\n4\n4\n");
        const pid_t pid = start_on_terminal(AVL_COUNT, t, {.input_fd = input, .output_fd = output_on_screen ? -1 : out[1],
                                                           .background = true, .writes_allowed = output_on_screen});
        ::close(input);
        ::close(out[1]);
        EXPECT_EQ(process::read_until(out[0], "never", 5), output_on_screen ? "" : dialogue);
        EXPECT_EQ(process::wait_for(pid), 0) << "99: stopped by SIGTTOU";
        EXPECT_EQ(shown_on(t), output_on_screen ? dialogue : "") << "the background job cleared or wrote to the terminal";
        ::close(out[0]);
        ::close(t.master);
    }
}

TEST(Terminal, EndOfInputAtAPromptMovesToTheNextLine)
{
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    const pid_t pid = start_on_terminal(AVL_COUNT, t);
    EXPECT_EQ(process::read_until(t.master, count_prompt), clear_sequence + count_prompt);
    ASSERT_EQ(::write(t.master, "3\n5\n", 4), 4);
    EXPECT_EQ(process::read_until(t.master, "no 2: "), key_prompts(2));
    ASSERT_EQ(::write(t.master, "\x04", 1), 1); // Ctrl-D, the terminal's end of input
    EXPECT_EQ(process::read_until(t.master, "ocorrencia(s)\n"), "\n5 com 1 ocorrencia(s)\n");
    EXPECT_EQ(process::wait_for(pid), 0) << "avl-count, at Ctrl-D on a key prompt (-124: hung)";
    ::close(t.master);
}

// The rows of a terminal's screen, as the bytes sent to it (echo and output) draw them, and where
// the cursor stands. Of the escape sequences, those the programs and wine's console write: the
// cursor placed ("ESC [ row ; column H") or moved forward ("ESC [ n C"), the screen erased
// ("ESC [ 2 J"), the rest of a row erased ("ESC [ K"); others (the cursor shown or hidden) change
// nothing on the screen. With a `height`, the screen has that many rows and scrolls at the bottom,
// as a real terminal does; without, it grows.
struct Screen {
    std::vector<std::string> rows{1};
    std::size_t row = 0;
    std::size_t column = 0;
};

Screen screen_of(std::string_view bytes, std::size_t height = 0)
{
    Screen s;
    const auto to_row = [&](std::size_t r) {
        s.row = r;
        if (s.rows.size() <= r) {
            s.rows.resize(r + 1);
        }
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) {
                ++end;
            }
            const std::string parameters(bytes.substr(i + 2, end - (i + 2)));
            const char final = end < bytes.size() ? bytes[end] : '\0';
            i = end;
            const int n = parameters.empty() || !std::isdigit(static_cast<unsigned char>(parameters[0]))
                              ? 1
                              : std::atoi(parameters.c_str());
            if (final == 'H') {
                const std::size_t semicolon = parameters.find(';');
                const int r = parameters.empty() ? 1 : std::atoi(parameters.c_str());
                const int col = semicolon == std::string::npos ? 1 : std::atoi(parameters.c_str() + semicolon + 1);
                to_row(static_cast<std::size_t>(std::max(r, 1) - 1));
                s.column = static_cast<std::size_t>(std::max(col, 1) - 1);
            } else if (final == 'J' && parameters == "2") {
                s.rows.assign(s.rows.size(), "");
            } else if (final == 'K') {
                if (s.column < s.rows[s.row].size()) {
                    s.rows[s.row].resize(s.column);
                }
            } else if (final == 'C') {
                s.column += static_cast<std::size_t>(n);
            }
        } else if (c == '\r') {
            s.column = 0;
        } else if (c == '\n') {
            if (height != 0 && s.row + 1 == height) {
                s.rows.erase(s.rows.begin());
                s.rows.emplace_back();
            } else {
                to_row(s.row + 1);
            }
        } else if (c == '\b') {
            s.column -= s.column > 0 ? 1 : 0;
        } else if (static_cast<unsigned char>(c) >= ' ') {
            std::string& line = s.rows[s.row];
            line.resize(std::max(line.size(), s.column + 1), ' ');
            line[s.column++] = c;
        }
    }
    return s;
}

// What a person sees, as text with a line feed after every row up to the cursor's: so the text
// ends in a line feed exactly when the cursor stands at the left margin of an empty row.
std::string screen_after(std::string_view bytes)
{
    const Screen s = screen_of(bytes);
    std::string shown;
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
        shown += s.rows[r];
        if (r < s.row) {
            shown += '\n';
        }
    }
    return shown;
}

struct Typed {
    std::string wait_for; // what the screen ends with before the keys are typed
    std::string keys;
};

struct EndOfInput {
    std::string way;
    std::string program;
    std::vector<Typed> session;
    std::string screen; // after the program has ended
};

const std::string ctrl_d = "\x04";
const std::string byte_26 = "\x16\x1a"; // Ctrl-V Ctrl-Z

// Every way of ending the input at a terminal left as a shell leaves it, with echo on: whatever
// the program writes next, or the shell's prompt after it, starts at the left margin, and no
// line is blank that the person did not type.
TEST(Terminal, WhateverEndsTheInputWhatFollowsStartsAtTheLeftMargin)
{
    const std::string count_prompt_2 = count_prompt + "2\n";
    const std::string key_1 = "Forneca o no 1: 12\n";
    const std::string keys_then = count_prompt_2 + key_1 + "Forneca o no 2: ";
    const std::string removal = count_or_enter + "1\nForneca o no 1: 12\n12 com 1 ocorrencia(s)\n" +
                                text::removal_prompt;
    const std::string values_then = count_prompt_2 + value_prompt + "A\n" + value_prompt;
    const std::string count_prompt_end = "(0=fim): ";
    const std::vector<Typed> two_keys = {{count_prompt_end, "2\r"}, {"no 1: ", "12\r"}};
    const std::vector<Typed> one_key = {{"(<enter>=fim): ", "1\r"}, {"no 1: ", "12\r"}};
    const std::vector<Typed> two_values = {{count_prompt_end, "2\r"}, {value_prompt, "A\r"}};
    const auto then = [](std::vector<Typed> before, Typed last) {
        before.push_back(std::move(last));
        return before;
    };
    const EndOfInput cases[] = {
        {"Ctrl-D on an empty line", AVL_COUNT, then(two_keys, {"no 2: ", ctrl_d}),
         keys_then + "\n" + node_line(0, 12)},
        {"Ctrl-D twice after text", AVL_COUNT, then(two_keys, {"no 2: ", "34" + ctrl_d + ctrl_d}),
         keys_then + "34\n" + node_line(0, 12) + node_line(1, 34)},
        {"Ctrl-D twice after text, keys still wanted", AVL_COUNT,
         {{count_prompt_end, "3\r"}, {"no 1: ", "12\r"}, {"no 2: ", "34" + ctrl_d + ctrl_d}},
         count_prompt + "3\n" + key_1 + "Forneca o no 2: 34\nForneca o no 3: \n" + node_line(0, 12) + node_line(1, 34)},
        {"byte 26, Enter", AVL_COUNT, then(two_keys, {"no 2: ", byte_26 + "\r"}), keys_then + "^Z\n" + node_line(0, 12)},
        {"byte 26, Ctrl-D", AVL_COUNT, then(two_keys, {"no 2: ", byte_26 + ctrl_d}), keys_then + "^Z\n" + node_line(0, 12)},
        {"text, byte 26, Ctrl-D, keys still wanted", AVL_COUNT,
         {{count_prompt_end, "3\r"}, {"no 1: ", "12\r"}, {"no 2: ", "7" + byte_26 + ctrl_d}},
         count_prompt + "3\n" + key_1 + "Forneca o no 2: 7^Z\nForneca o no 3: \n" + node_line(1, 7) + node_line(0, 12)},
        {"Ctrl-D twice after a count of 0", AVL_COUNT, {{count_prompt_end, "0" + ctrl_d + ctrl_d}}, count_prompt + "0\n"},
        {"Ctrl-D on an empty line", AVL_INSERT_REMOVE, then(one_key, {"encerrar): ", ctrl_d}), removal + "\n"},
        {"Ctrl-D twice after text", AVL_INSERT_REMOVE, then(one_key, {"encerrar): ", "9" + ctrl_d + ctrl_d}),
         removal + "9\n" + absent(9) + node_line(0, 12) + text::removal_prompt + "\n"},
        {"byte 26, Enter", AVL_INSERT_REMOVE, then(one_key, {"encerrar): ", byte_26 + "\r"}), removal + "^Z\n"},
        {"byte 26, Ctrl-D", AVL_INSERT_REMOVE, then(one_key, {"encerrar): ", byte_26 + ctrl_d}), removal + "^Z\n"},
        {"Ctrl-D on an empty line", BALANCED_TREE, then(two_values, {value_prompt, ctrl_d}), values_then + "\nA\n"},
        {"Ctrl-D twice after text", BALANCED_TREE, then(two_values, {value_prompt, "BC" + ctrl_d + ctrl_d}),
         values_then + "BC\n B\nA\n"},
        {"byte 26, Enter", BALANCED_TREE, then(two_values, {value_prompt, byte_26 + "\r"}), values_then + "^Z\nA\n"},
        {"byte 26, Ctrl-D", BALANCED_TREE, then(two_values, {value_prompt, byte_26 + ctrl_d}), values_then + "^Z\nA\n"},
    };
    for (const EndOfInput& c : cases) {
        const std::string name = c.program.substr(c.program.rfind('/') + 1) + ", " + c.way;
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        const pid_t pid = start_on_terminal(c.program, t, {.as_a_shell_leaves_it = true});
        std::string bytes;
        for (const Typed& step : c.session) {
            bytes += process::read_until(t.master, step.wait_for);
            ASSERT_TRUE(bytes.ends_with(step.wait_for)) << name << ": the screen shows " << screen_after(bytes);
            ASSERT_EQ(::write(t.master, step.keys.data(), step.keys.size()), static_cast<ssize_t>(step.keys.size()));
        }
        bytes += process::read_until(t.master, "\x01 until the program ends");
        EXPECT_EQ(process::wait_for(pid), 0) << name;
        EXPECT_EQ(screen_after(bytes), c.screen) << name;
        ::close(t.master);
    }
}

// True once the process sits in the read system call, as /proc shows it.
bool waits_in_read(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    for (int tries = 0; tries < 5000; ++tries) {
        std::ifstream syscall(path);
        long number = -1;
        if (syscall >> number && number == SYS_read) {
            return true;
        }
        ::usleep(1000);
    }
    return false;
}

TEST(Terminal, AHangUpMidwayIsAReadErrorAfterWhatWasRead)
{
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t pid = start_on_terminal(AVL_COUNT, t, {.output_fd = out[1], .error_fd = err[1], .controlling = false});
    ::close(err[1]);
    ::close(out[1]);
    ASSERT_EQ(::write(t.master, "3\n8\n9\n", 6), 6);
    EXPECT_EQ(process::read_until(out[0], "no 3: "), count_prompt + key_prompts(3));
    // A read already waiting when the terminal goes away fails with EIO; one that starts later
    // would find a hung-up terminal, which reads as the end of input.
    ASSERT_TRUE(waits_in_read(pid)) << "the program never waited for input";
    ::close(t.master);
    EXPECT_EQ(process::read_until(out[0], "never", 5), node_line(0, 8) + node_line(1, 9));
    EXPECT_EQ(process::read_until(err[0], "never", 5), "erro de leitura\n");
    EXPECT_EQ(process::wait_for(pid), 1) << "avl-count, after its terminal hung up (-124: hung)";
    ::close(out[0]);
    ::close(err[0]);
}

struct LastLine {
    std::string name;
    std::string program;
    std::string input;  // from a pipe; empty: typed (`typed`)
    std::string typed;  // typed once the first prompt is shown
    bool echo_off;
    std::string screen; // after the program has ended
};

// However a program ends with its output on the screen, the shell's prompt that follows starts at
// the left margin, and no blank line is left that nobody wrote.
TEST(Terminal, AProgramEndsItsLastLineOnTheScreen)
{
    const LastLine cases[] = {
        {"input from a pipe, ends at the removal prompt", AVL_INSERT_REMOVE, "2\n5\n6\n\n", "", false,
         count_or_enter + key_prompts(2) + node_line(0, 5) + node_line(1, 6) + text::removal_prompt + "\n"},
        {"empty input, ends at the count prompt", AVL_COUNT, "", "", false, count_prompt + "\n"},
        {"a listing already ends its line", AVL_COUNT, "1\n5\n", "", false,
         count_prompt + key_prompts(1) + node_line(0, 5)},
        {"typed with echo off", AVL_COUNT, "", "0\r", true, count_prompt + "\n"},
        {"typed with echo on", AVL_COUNT, "", "0\r", false, count_prompt + "0\n"},
    };
    for (const LastLine& c : cases) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        const int input = c.typed.empty() ? input_holding(c.input) : -1;
        const pid_t pid =
            start_on_terminal(c.program, t, {.input_fd = input, .as_a_shell_leaves_it = true, .echo_off = c.echo_off});
        ::close(input);
        std::string bytes;
        if (!c.typed.empty()) {
            bytes = process::read_until(t.master, "(0=fim): ");
            ASSERT_EQ(::write(t.master, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
        }
        bytes += process::read_until(t.master, "\x01 until the program ends", 5);
        EXPECT_EQ(process::wait_for(pid, 10), 0) << c.name;
        EXPECT_EQ(screen_after(bytes), c.screen) << c.name;
        ::close(t.master);
    }
}

// A read error ends the input too: the screen's last line is ended before the message.
TEST(Terminal, AReadErrorLeavesTheScreenAtTheMargin)
{
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    const pid_t pid = start_on_terminal(AVL_COUNT, t, {.input_fd = directory, .error_fd = err[1], .as_a_shell_leaves_it = true});
    ::close(directory);
    ::close(err[1]);
    EXPECT_EQ(process::read_until(err[0], "never", 5), "erro de leitura\n");
    EXPECT_EQ(process::wait_for(pid, 10), 1) << "avl-count, reading a directory (-124: hung)";
    EXPECT_EQ(screen_after(shown_on(t)), count_prompt + "\n");
    ::close(err[0]);
    ::close(t.master);
}

struct ThroughAPipe {
    std::string name;
    std::vector<Typed> session; // the prompts waited for on the pipe
    std::string output;         // all the pipe receives
    std::string screen;         // what the terminal shows: the typing, and the line end after it
};

// Typed at the terminal while the output goes elsewhere (`| tee session.txt`): the line end that
// brings the cursor back to the margin goes to the terminal, and the output keeps exactly the
// dialogue's bytes.
TEST(Terminal, TypedWithTheOutputElsewhereTheMarginIsKeptOnTheTerminal)
{
    const ThroughAPipe cases[] = {
        {"Ctrl-D twice after text",
         {{count_prompt, "2\r"}, {"no 1: ", "12\r"}, {"no 2: ", "34" + ctrl_d + ctrl_d}},
         count_prompt + key_prompts(2) + node_line(0, 12) + node_line(1, 34), "2\n12\n34\n"},
        {"Ctrl-D on an empty line",
         {{count_prompt, "3\r"}, {"no 1: ", "5\r"}, {"no 2: ", ctrl_d}},
         count_prompt + key_prompts(2) + node_line(0, 5), "3\n5\n"},
        {"byte 26, then Ctrl-D, keys still wanted",
         {{count_prompt, "3\r"}, {"no 1: ", "5\r"}, {"no 2: ", "7" + byte_26 + ctrl_d}},
         count_prompt + key_prompts(3) + node_line(0, 5) + node_line(1, 7), "3\n5\n7^Z\n"},
    };
    for (const ThroughAPipe& c : cases) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = start_on_terminal(AVL_COUNT, t, {.output_fd = out[1], .as_a_shell_leaves_it = true});
        ::close(out[1]);
        std::string output;
        for (const Typed& step : c.session) {
            output += process::read_until(out[0], step.wait_for);
            ASSERT_TRUE(output.ends_with(step.wait_for)) << c.name << ": " << output;
            ASSERT_EQ(::write(t.master, step.keys.data(), step.keys.size()), static_cast<ssize_t>(step.keys.size()));
        }
        output += process::read_until(out[0], "never", 5);
        EXPECT_EQ(process::wait_for(pid, 10), 0) << c.name;
        EXPECT_EQ(output, c.output) << c.name;
        EXPECT_EQ(screen_after(shown_on(t)), c.screen) << c.name;
        ::close(out[0]);
        ::close(t.master);
    }
}

// Stops the program as Ctrl-Z does and writes what the shell writes then, until `fg` continues
// it: the program's screen then ends with the shell's lines.
void stop_and_continue_as_a_shell_does(pid_t pid, const Terminal& t, const std::string& name)
{
    ASSERT_TRUE(waits_in_read(pid)) << name << ": the program never waited for input";
    // Ctrl-Z itself would be ignored: a program alone in its session has no shell to stop it for.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << name;
    const int shell = ::open(t.slave_name.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(shell, 0);
    const std::string shell_lines = "^Z\n[1]+  Stopped   " + name + "\n$ fg\n" + name + "\n";
    ASSERT_EQ(::write(shell, shell_lines.data(), shell_lines.size()), static_cast<ssize_t>(shell_lines.size()));
    ::close(shell);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
}

// Stopped at a prompt and brought back, a program writes the one prompt being answered again:
// what it wrote since the screen's last line end, where the Enter that was typed, and echoed, ends
// a line as the program's own line ends do. Earlier prompts, each answered on its own line, are
// not written again.
TEST(Terminal, BackFromAStopThePromptBeingAnsweredIsShownAgain)
{
    struct Case {
        std::string row;
        std::string program;
        std::string name;
        std::vector<Typed> before; // typed before the stop
        std::string prompt;        // waiting at the stop
        int stops;
        std::string then; // typed after the last continue, up to the program's end
    };
    std::vector<Typed> seventy_keys = {{count_prompt, "71\r"}};
    for (int i = 1; i <= 70; ++i) {
        seventy_keys.push_back({"no " + std::to_string(i) + ": ", std::to_string(i) + "\r"});
    }
    const Case cases[] = {
        {"the count prompt", AVL_COUNT, "avl-count", {}, count_prompt, 1, "0\r"},
        {"the third key prompt", AVL_COUNT, "avl-count", {{count_prompt, "3\r"}, {"no 1: ", "3\r"}, {"no 2: ", "5\r"}},
         "Forneca o no 3: ", 1, "7\r"},
        {"a key prompt after 70 keys", AVL_COUNT, "avl-count", seventy_keys, "Forneca o no 71: ", 1, "0\r"},
        {"the value prompt after one value", BALANCED_TREE, "balanced-tree",
         {{count_prompt, "2\r"}, {value_prompt, "a\r"}}, value_prompt, 1, "b\r"},
        {"the removal prompt after a listing", AVL_INSERT_REMOVE, "avl-insert-remove",
         {{count_or_enter, "1\r"}, {"no 1: ", "8\r"}}, text::removal_prompt, 1, "\r"},
        {"stopped twice in a row", AVL_COUNT, "avl-count", {{count_prompt, "2\r"}, {"no 1: ", "4\r"}},
         "Forneca o no 2: ", 2, "6\r"},
    };
    for (const Case& c : cases) {
        const Terminal t = open_terminal();
        SKIP_WITHOUT_TERMINAL(t);
        const pid_t pid = start_on_terminal(c.program, t, {.as_a_shell_leaves_it = true});
        for (const Typed& step : c.before) {
            ASSERT_TRUE(process::read_until(t.master, step.wait_for).ends_with(step.wait_for)) << c.row;
            ASSERT_EQ(::write(t.master, step.keys.data(), step.keys.size()), static_cast<ssize_t>(step.keys.size()));
        }
        ASSERT_TRUE(process::read_until(t.master, c.prompt).ends_with(c.prompt)) << c.row;
        const std::string back = "$ fg\r\n" + c.name + "\r\n";
        for (int stop = 0; stop < c.stops; ++stop) {
            stop_and_continue_as_a_shell_does(pid, t, c.name);
            const std::string bytes = process::read_until(t.master, back + c.prompt, 5);
            const std::size_t at = bytes.rfind(back);
            ASSERT_NE(at, std::string::npos) << c.row << ": " << bytes;
            EXPECT_EQ(bytes.substr(at + back.size()), c.prompt) << c.row << ", stop " << stop + 1;
        }
        ASSERT_EQ(::write(t.master, c.then.data(), c.then.size()), static_cast<ssize_t>(c.then.size()));
        process::read_until(t.master, "\x01 until the program ends", 5);
        EXPECT_EQ(process::wait_for(pid, 10), 0) << c.row;
        ::close(t.master);
    }
}

// Output that is not the terminal gets nothing more for a stop.
TEST(Terminal, BackFromAStopOutputElsewhereIsUnchanged)
{
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = start_on_terminal(AVL_COUNT, t, {.output_fd = out[1], .as_a_shell_leaves_it = true});
    ::close(out[1]);
    EXPECT_EQ(process::read_until(out[0], count_prompt), count_prompt);
    stop_and_continue_as_a_shell_does(pid, t, "avl-count");
    ASSERT_EQ(::write(t.master, "1\r5\r", 4), 4);
    EXPECT_EQ(process::read_until(out[0], "never", 5), key_prompts(1) + node_line(0, 5));
    EXPECT_EQ(process::wait_for(pid, 10), 0) << "avl-count, after the typing that followed the stop (-124: hung)";
    ::close(out[0]);
    ::close(t.master);
}

// The Windows program on a terminal of 24 rows, through wine's console, which turns its console
// calls into escape sequences: the screen, which held a shell's lines, is cleared and the prompt
// stands at the top; the dialogue follows, and its listing lines stand at the left margin, in
// order, as the last rows. Wine draws its console's changes when it gets to them, not in the order
// they were made, so the rows of the typed keys are not compared.
TEST(WineTerminal, TheWindowsProgramClearsTheConsoleAndListsAtTheLeftMargin)
{
    const char* folder = std::getenv("TEST_WINE_PROGRAMS");
    if (folder == nullptr || *folder == '\0') {
        GTEST_SKIP() << "TEST_WINE_PROGRAMS names no folder of Windows programs";
    }
    const Terminal t = open_terminal();
    SKIP_WITHOUT_TERMINAL(t);
    const std::size_t height = 24;
    const int slave = ::open(t.slave_name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const winsize size{static_cast<unsigned short>(height), 80, 0, 0};
    ASSERT_EQ(::ioctl(slave, TIOCSWINSZ, &size), 0);
    const std::string before = "$ earlier output\r\n$ wine avl-count.exe\r\n";
    ASSERT_EQ(::write(slave, before.data(), before.size()), static_cast<ssize_t>(before.size()));
    // Kept open while the program runs, so that reading the terminal waits for its output rather
    // than failing before wine has opened the terminal.
    const auto keep_open = std::shared_ptr<void>(nullptr, [slave](void*) { ::close(slave); });
    const std::string program = std::string(folder) + "/avl-count.exe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(t.master);
        ::close(slave);
        ::setsid();
        const int terminal = ::open(t.slave_name.c_str(), O_RDWR);
        ::ioctl(terminal, TIOCSCTTY, 0);
        ::dup2(terminal, 0);
        ::dup2(terminal, 1);
        ::dup2(terminal, 2);
        ::close_range(3, ~0U, 0); // wine's console server must not inherit the test's own descriptors
        ::setenv("TERM", "xterm", 1);
        ::execlp("wine", "wine", program.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    // Wine writes the prompt's final blank as a cursor movement.
    const std::string prompt = "Indique o numero de nos a ler (0=fim):";
    std::string bytes;
    for (int waited = 0; bytes.find(prompt) == std::string::npos && waited < 60; ++waited) {
        bytes += process::read_until(t.master, "never", 1);
    }
    ASSERT_NE(bytes.find(prompt), std::string::npos) << "no prompt in " << bytes.size() << " bytes";
    // Typed once wine reads the terminal key by key; each key waits for the one before to be taken.
    for (const std::string keys : {"3\r", "5\r", "-2\r", "9\r"}) {
        ASSERT_EQ(::write(t.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        bytes += process::read_until(t.master, "never", 1);
    }
    const std::vector<std::string> listing = {" -2 com 1 ocorrencia(s)", "5 com 1 ocorrencia(s)", " 9 com 1 ocorrencia(s)"};
    for (int waited = 0; bytes.find(listing.back()) == std::string::npos && waited < 30; ++waited) {
        bytes += process::read_until(t.master, "never", 1);
    }
    EXPECT_EQ(process::wait_for(pid, 30), 0) << "avl-count.exe under wine, after its dialogue (-124: hung)";
    bytes += shown_on(t);
    std::vector<std::string> rows = screen_of(bytes, height).rows; // the shell's lines came through too
    while (!rows.empty() && rows.back().empty()) {
        rows.pop_back();
    }
    std::string shown;
    for (const std::string& row : rows) {
        shown += row + "\n";
    }
    ASSERT_GE(rows.size(), 1 + listing.size()) << shown;
    EXPECT_TRUE(rows.front().starts_with(prompt)) << "the prompt is not at the top of a cleared screen:\n" << shown;
    EXPECT_EQ(shown.find("$ "), std::string::npos) << "the shell's lines were not cleared:\n" << shown;
    EXPECT_EQ(std::vector<std::string>(rows.end() - static_cast<std::ptrdiff_t>(listing.size()), rows.end()), listing)
        << shown;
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
    EXPECT_EQ(process::wait_for(child.pid), 0) << "avl-insert-remove, after the empty line (-124: hung)";
    ::close(child.from_child);
    ::close(child.errors_from_child);
}

} // namespace
