// The programs under what the operating system can hand them: descriptors left non-blocking by
// whoever started them, a wait for them that fails, and input that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <string_view>
#include <vector>

#include "tests/dialogue_text.h"
#include "tests/process.h"
#include "tests/sanitizer.h"

namespace {

using namespace text;

TEST(NonBlocking, InputThatIsNotReadyYetIsWaitedFor)
{
    // Each line arrives a little after the program has asked for it.
    const std::vector<std::string_view> lines = {"3\n", "1\n", "2\n", "3\n", "2\n", "\n"};
    const process::Options options = {.input_through_pipe = true, .pause_between_pieces_ms = 30,
                                      .nonblocking_input = true};
    const process::Result count = process::run_pieces(AVL_COUNT, std::span(lines).first(4), options);
    EXPECT_EQ(count.exit_code, 0);
    EXPECT_EQ(count.err, "");
    EXPECT_EQ(count.out, count_prompt + key_prompts(3) + node_line(1, 1) + node_line(0, 2) + node_line(1, 3));

    const process::Result removal = process::run_pieces(AVL_INSERT_REMOVE, lines, options);
    EXPECT_EQ(removal.exit_code, 0);
    EXPECT_EQ(removal.err, "");
    EXPECT_EQ(removal.out, count_or_enter + key_prompts(3) + node_line(1, 1) + node_line(0, 2) + node_line(1, 3) +
                               removal_prompt + node_line(0, 1) + node_line(1, 3) + removal_prompt);
}

TEST(NonBlocking, OutputThatCannotBeTakenYetIsWaitedFor)
{
    std::string input = "300000\n";
    for (int i = 0; i < 300000; ++i) {
        input += std::to_string(i * 7919LL % 300007) + "\n";
    }
    // Megabytes of prompts and listing, far more than a pipe holds at once.
    const process::Result blocking = process::run(AVL_COUNT, input);
    const process::Result nonblocking = process::run(AVL_COUNT, input, {.nonblocking_output = true});
    ASSERT_GT(blocking.out.size(), 4u << 20);
    EXPECT_EQ(nonblocking.exit_code, 0);
    EXPECT_EQ(nonblocking.err, "");
    EXPECT_TRUE(nonblocking.out == blocking.out) << "got " << nonblocking.out.size() << " of " << blocking.out.size()
                                                 << " bytes";
}

// The programs take the continue signal (to show a prompt again after a stop), so a read or a
// write blocked when it comes returns early; each must go on where it stood.
TEST(Signals, ContinueSignalsDuringReadsAndWritesLoseAndDoubleNoByte)
{
    std::vector<std::string> lines = {"60000\n"};
    for (int i = 0; i < 60000; ++i) {
        lines.push_back(std::to_string(i * 7919LL % 60013) + "\n");
    }
    // The keys come in a thousand pieces with pauses, so the program often waits to read; the
    // megabytes of listing fill the pipe, so it often waits to write.
    std::vector<std::string> pieces(1000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        pieces[i * pieces.size() / lines.size()] += lines[i];
    }
    const std::vector<std::string_view> input(pieces.begin(), pieces.end());
    const process::Result quiet = process::run_pieces(AVL_COUNT, input, {.input_through_pipe = true});
    const process::Result signalled = process::run_pieces(
        AVL_COUNT, input, {.input_through_pipe = true, .pause_between_pieces_ms = 1, .keep_continuing = true});
    ASSERT_EQ(quiet.exit_code, 0);
    ASSERT_GT(quiet.out.size(), 1u << 20);
    EXPECT_EQ(signalled.exit_code, 0);
    EXPECT_EQ(signalled.signal, 0);
    EXPECT_EQ(signalled.err, "");
    EXPECT_TRUE(signalled.out == quiet.out) << "got " << signalled.out.size() << " of " << quiet.out.size() << " bytes";
}

// A process whose limit of open files is below one cannot poll even one descriptor: poll fails
// with EINVAL, the real condition of a wait that fails for good. The limit is lowered once the
// program runs, since loading it opens files.
void forbid_polling(pid_t pid)
{
    const rlimit none{0, 0};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &none, nullptr), 0);
}

void close_pipes(const process::Child& child)
{
    for (const int fd : {child.to_child, child.from_child, child.errors_from_child}) {
        ::close(fd);
    }
}

TEST(FailedWait, IsAReadErrorNotAnEndlessRetry)
{
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizer's runtime opens files at the end, which the limit forbids";
#endif
    for (const char* program : {AVL_COUNT, AVL_INSERT_REMOVE, BALANCED_TREE}) {
        const process::Child p = process::start_piped(program, {.nonblocking_input = true});
        ASSERT_GT(p.pid, 0);
        EXPECT_TRUE(process::read_until(p.from_child, ": ").ends_with(": ")) << program;
        forbid_polling(p.pid);
        // Wakes a wait that began before the limit; the next one then fails.
        ASSERT_EQ(::write(p.to_child, "2\n", 2), 2);
        EXPECT_EQ(process::wait_for(p.pid, 10), 1) << program << ": -124 when it went on waiting";
        EXPECT_EQ(process::read_until(p.errors_from_child, "\n"), "erro de leitura\n") << program;
        close_pipes(p);
    }
}

TEST(FailedWait, IsAWriteErrorNotAnEndlessRetry)
{
#ifdef UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizer's runtime opens files at the end, which the limit forbids";
#endif
    std::string input = "300000\n";
    for (int i = 0; i < 300000; ++i) {
        input += std::to_string(i) + "\n";
    }
    const int input_file = ::memfd_create("input", MFD_CLOEXEC);
    ASSERT_EQ(::write(input_file, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ::lseek(input_file, 0, SEEK_SET);
    const process::Child p = process::start_piped(AVL_COUNT, {.nonblocking_output = true, .input_file = input_file});
    ::close(input_file);
    ASSERT_GT(p.pid, 0);
    // The count prompt goes out alone, before the first read; read no further, or the program
    // would not have to wait.
    std::string prompt;
    char byte = 0;
    while (prompt.size() < count_prompt.size() && ::read(p.from_child, &byte, 1) == 1) {
        prompt += byte;
    }
    EXPECT_EQ(prompt, count_prompt);
    forbid_polling(p.pid);
    // Room for one more write, for a wait that began before the limit; the next wait then fails.
    char room[1 << 16];
    EXPECT_GT(::read(p.from_child, room, sizeof room), 0);
    EXPECT_EQ(process::wait_for(p.pid, 10), 1) << "-124 when it went on waiting";
    EXPECT_EQ(process::read_until(p.errors_from_child, "\n"), "erro de escrita\n");
    close_pipes(p);
}

struct Unreadable {
    const char* program;
    std::string output;
};

TEST(ReadError, IsReportedAfterTheDialogueNotTakenForTheEnd)
{
    const Unreadable cases[] = {{AVL_COUNT, count_prompt}, {AVL_INSERT_REMOVE, count_or_enter},
                                {BALANCED_TREE, count_prompt}};
    for (const Unreadable& c : cases) {
        const process::Result result = process::run(c.program, "", {.input_path = "/"}); // a directory
        EXPECT_EQ(result.exit_code, 1) << c.program;
        EXPECT_EQ(result.out, c.output) << c.program;
        EXPECT_EQ(result.err, "erro de leitura\n") << c.program;
    }
}

} // namespace
