/*
 * Starts a program in a forked child, feeds it input, and collects its output, exit state and peak
 * memory under one deadline. The one-call route opens the input, forks, then alternates between
 * feeding and reading until both output pipes have closed, and last reaps the child. The
 * step-by-step route hands the pipe ends to the caller, who reads up to an expected text and waits
 * for the end in separate calls. Pipes are close-on-exec, so the program keeps just the copies
 * that dup2 puts on descriptors 0 to 2. Environment variables decide which build is executed in
 * the child.
 */
#include "tests/process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <algorithm>

namespace process {
namespace {

// One write may take only part of the bytes, so the view is shortened by what was taken until it
// is empty; an interrupted call is repeated.
void write_all(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Found on the PATH: Debian's package "wine" puts it there.
constexpr const char* wine = "wine";

// The program named as the one at `path`, with `suffix`, in the folder that the environment
// variable `folder_variable` names; empty when it names none.
std::string in_folder(const char* folder_variable, const std::string& path, const char* suffix = "")
{
    const char* folder = std::getenv(folder_variable);
    if (folder == nullptr || *folder == '\0') {
        return "";
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path counts as the
    // name. With folder "/w" and suffix ".exe", "build/avl-count" becomes "/w/avl-count.exe".
    return std::string(folder) + "/" + path.substr(path.rfind('/') + 1) + suffix;
}

// The Windows build of the program at `path`, when the tests are asked to run those.
std::string windows_program(const std::string& path) { return in_folder("TEST_WINE_PROGRAMS", path, ".exe"); }

// The program of the same name in the folder TEST_PROGRAMS names (another build of it), or the
// program at `path` itself.
std::string program_to_run(const std::string& path)
{
    const std::string other = in_folder("TEST_PROGRAMS", path);
    return other.empty() ? path : other;
}

// The WebAssembly build of the program at `path`, when the tests are asked to run those.
std::string wasm_program(const std::string& path) { return in_folder("TEST_WASM_PROGRAMS", path, ".wasm"); }

// Runs `program` (or, with a `host` such as wine or Node's WASI runner, has it run the program)
// with `arguments` after its name.
[[noreturn]] void exec_with(std::vector<std::string> host, const std::string& program,
                            const std::vector<std::string>& arguments)
{
    // Holds borrowed pointers into the three parameters, which stay alive until exec replaces the
    // process. With an empty host, argv[0] is the program itself.
    std::vector<char*> argv;
    for (std::string& part : host) {
        argv.push_back(part.data());
    }
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // Reached only when exec failed; 127 is the shell's status for a command not found. _Exit
    // skips exit handlers and the flushing of stdio buffers that fork copied from the parent.
    std::_Exit(127);
}

// Must run in a freshly forked child: it never returns, and setsid fails for a process group
// leader. A WebAssembly folder wins over TEST_PROGRAMS when both are set.
[[noreturn]] void exec_in_new_session(const std::string& path, const std::vector<std::string>& arguments = {})
{
    ::setsid();
    const std::string wasm = wasm_program(path);
    if (!wasm.empty()) {
        // Node's own WASI, or another runner named by TEST_WASM_RUNNER (the page's WASI layer).
        const char* runner = std::getenv("TEST_WASM_RUNNER");
        exec_with({"node", "--no-warnings", runner != nullptr && *runner != '\0' ? runner : SOURCE_DIR "/tests/wasi_run.mjs"},
                  wasm, arguments);
    }
    exec_with({}, program_to_run(path), arguments);
}

// Drops a carriage return only directly before a line feed: "a\r\nb\rc" becomes "a\nb\rc", and one
// at the very end of the text stays.
std::string lf_line_ends(const std::string& text)
{
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            lf += text[i];
        }
    }
    return lf;
}

} // namespace

Result run(const std::string& path, std::string_view input, const Options& options)
{
    return run_pieces(path, std::span(&input, 1), options);
}

namespace {

// Where the program's standard input comes from: a file holding all of it, or a pipe that this
// process fills, piece by piece, as the program reads.
struct Input {
    // Still -1 after open_input when no pipe could be made; run_pieces checks this before it
    // forks.
    int program_end = -1;
    // Stays -1 for file input and returns to -1 once closed, so it also tells whether there is a
    // pipe left to feed.
    int our_end = -1;
    std::span<const std::string_view> pieces;
    // The next byte to send is pieces[piece][offset]; offset is above 0 only while a piece is
    // partly written.
    std::size_t piece = 0;
    std::size_t offset = 0;
    std::chrono::steady_clock::time_point next_write{};

    bool done() const { return piece == pieces.size(); }
};

Input open_input(std::span<const std::string_view> pieces, const Options& options)
{
    Input input;
    input.pieces = pieces;
    // Either option selects the pipe. The file needs no feeding, but the child shares its file
    // offset, so it must be rewound after the writes or the program would start at its end.
    if (!options.input_through_pipe && !options.nonblocking_input) {
        input.program_end = ::memfd_create("input", MFD_CLOEXEC);
        for (const std::string_view piece : pieces) {
            write_all(input.program_end, piece);
        }
        ::lseek(input.program_end, 0, SEEK_SET);
        // Counts all pieces as delivered, so feed has nothing to write.
        input.piece = pieces.size();
        return input;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return input;
    }
    input.program_end = ends[0];
    // Only this end becomes non-blocking here, since the two ends have separate status flags. A
    // blocking write could deadlock: this process waiting for room in the input pipe while the
    // program waits for its full output pipe to be read.
    input.our_end = ends[1];
    ::fcntl(input.our_end, F_SETFL, O_NONBLOCK);
    if (options.nonblocking_input) {
        ::fcntl(input.program_end, F_SETFL, O_NONBLOCK);
    }
    return input;
}

// Writes what the pipe takes now; closes it once everything is written.
void feed(Input& input, const Options& options)
{
    while (!input.done() && std::chrono::steady_clock::now() >= input.next_write) {
        const std::string_view rest = input.pieces[input.piece].substr(input.offset);
        // An empty piece counts as written without a system call, so it still advances the
        // position and still brings its pause.
        const ssize_t written = rest.empty() ? 0 : ::write(input.our_end, rest.data(), rest.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // EAGAIN means the pipe is full: position and offset stay as they are, and a later
            // call resumes there.
            if (errno != EAGAIN) { // the program has gone: nobody reads the rest
                input.piece = input.pieces.size();
            }
            break;
        }
        input.offset += static_cast<std::size_t>(written);
        if (input.offset == input.pieces[input.piece].size()) {
            ++input.piece;
            input.offset = 0;
            input.next_write =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(options.pause_between_pieces_ms);
        }
    }
    // Closing the last write end is what lets the program see the end of its input.
    if (input.done() && input.our_end >= 0) {
        ::close(input.our_end);
        input.our_end = -1;
    }
}

} // namespace

Result run_pieces(const std::string& path, std::span<const std::string_view> pieces, const Options& options)
{
    Result result;
    const std::string windows = windows_program(path);
    Input input = open_input(pieces, options);
    int out[2];
    int err[2];
    if (input.program_end < 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return result;
    }
    if (options.nonblocking_output) {
        ::fcntl(out[1], F_SETFL, O_NONBLOCK);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(input.program_end, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // Comes after the dup2 calls above so that the opened file replaces the pipe or memory
        // file on descriptor 0.
        if (options.input_path != nullptr) {
            const int fd = ::open(options.input_path, O_RDONLY);
            ::dup2(fd, 0);
        }
        if (options.output_path != nullptr) {
            const int fd = ::open(options.output_path, O_WRONLY);
            ::dup2(fd, 1);
        }
        if (options.close_stdout) {
            ::close(1);
        }
        ::signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        // Resource limits survive exec, so setting them in the child binds the program and leaves
        // the test process unrestricted.
        if (options.address_space_limit > 0) {
            const rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                               static_cast<rlim_t>(options.address_space_limit)};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        if (!windows.empty()) {
            ::setsid();
            exec_with({wine}, windows, options.arguments);
        }
        exec_in_new_session(path, options.arguments);
    }
    ::close(input.program_end);
    ::close(out[1]);
    ::close(err[1]);

    // The write ends had to be closed here first, or reading would never report the end of output.
    // This one deadline covers both the reading and the wait for the exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
    // poll skips negative descriptors, so -1 switches a slot off. The third slot, for input, is
    // not included in open_count.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {-1, POLLOUT, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open_count = 2;
    std::vector<char> buffer(1 << 16);
    while (open_count > 0) {
        feed(input, options);
        const auto now = std::chrono::steady_clock::now();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // During a pause the input slot is off; a writable pipe would otherwise make poll return
        // at once, over and over.
        fds[2].fd = input.our_end >= 0 && now >= input.next_write ? input.our_end : -1;
        // The cast cuts fractions, so 1 ms is added: with 2.7 ms left, poll waits 3 ms and wakes
        // when the piece is due, not just before.
        if (input.our_end >= 0 && now < input.next_write) {
            left = std::min(left, std::chrono::duration_cast<std::chrono::milliseconds>(input.next_write - now) +
                                      std::chrono::milliseconds(1));
        }
        if (::poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            break;
        }
        if (options.keep_continuing) {
            ::kill(pid, SIGCONT);
        }
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report only POLLHUP; the read then returns 0 and the slot is
            // retired below.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
                if (got < 0 && errno == EINTR) {
                    continue;
                }
                if (got > 0) {
                    into[i]->append(buffer.data(), static_cast<std::size_t>(got));
                }
                // Applies to standard output alone. With a limit of 1000 and a first read of 4096
                // bytes, the text is cut to 1000 and the pipe closed, so the program's next write
                // finds no reader.
                const bool enough = i == 0 && result.out.size() >= options.read_at_most;
                if (got <= 0 || enough) {
                    if (enough) {
                        result.out.resize(options.read_at_most);
                    }
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_count;
                }
            }
        }
    }
    if (input.our_end >= 0) {
        ::close(input.our_end);
    }
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd >= 0) {
            ::close(fds[i].fd);
        }
    }
    // The program may still run after its output closed; it too must end before the deadline.
    int status = 0;
    rusage usage{};
    // wait4 also yields this child's own resource usage. A child killed above is not yet reaped,
    // so its pid cannot have been reused and a second kill is harmless.
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        ::usleep(2000);
    }
    result.peak_kib = usage.ru_maxrss;
    // Only one of the two fields is set: a killed run keeps exit_code -1 and has signal 9.
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    // Converted once the text is whole, because a CR LF pair may be split between two reads.
    if (!windows.empty()) {
        result.out = lf_line_ends(result.out);
        result.err = lf_line_ends(result.err);
    }
    return result;
}

// Returns with pid -1 when a pipe or the fork fails. Otherwise the caller owns the three
// descriptors and must reap the child, for instance with wait_for. No time limit runs here, and
// TEST_WINE_PROGRAMS has no effect.
Child start_piped(const std::string& path, const PipeOptions& options)
{
    Child child;
    int in[2];
    int out[2];
    int err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        return child;
    }
    ::fcntl(in[0], F_SETFL, options.nonblocking_input ? O_NONBLOCK : 0);
    ::fcntl(out[1], F_SETFL, options.nonblocking_output ? O_NONBLOCK : 0);
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(options.input_file >= 0 ? options.input_file : in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        exec_in_new_session(path);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    child.to_child = in[1];
    child.from_child = out[0];
    child.errors_from_child = err[0];
    return child;
}

// The ending is tested between reads, against all that has arrived, so text beyond it in the same
// read keeps the loop waiting. An ending that never comes therefore collects everything up to the
// end of output or the time limit.
std::string read_until(int fd, std::string_view expected_end, int seconds)
{
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!std::string_view(got).ends_with(expected_end)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // End of output or a read error; a terminal's master side reports an error once its last
        // user has closed it.
        if (n <= 0) {
            break;
        }
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// Reaps the child, so it can be called once per pid. Exit codes lie in 0 to 255, which keeps -1
// and hung distinct from them.
int wait_for(pid_t pid, int seconds)
{
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return hung;
        }
        ::usleep(2000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace process
