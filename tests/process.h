#pragma once
// Runs the real programs as a person or another program would, but always in a session of their
// own, away from any terminal, so that a test never clears the developer's screen.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace process {

struct Result {
    std::string out;
    std::string err;
    int exit_code = -1;    // when the program exited
    int signal = 0;        // when a signal ended it
    bool timed_out = false;
    long peak_kib = 0;     // the program's peak resident memory
};

struct Options {
    long address_space_limit = 0; // bytes; 0 for none
    int seconds = 30;             // after which the program is killed and the run reported as hung
    std::size_t read_at_most = SIZE_MAX; // then the output pipe is closed, as `| head -c N` does
    bool ignore_sigpipe = false;  // the program starts with SIGPIPE ignored, as under some shells
    bool close_stdout = false;    // the program starts with its standard output closed
    bool input_through_pipe = false; // input fed through a pipe as the program takes it, not a file
    int pause_between_pieces_ms = 0; // (through a pipe) a pause after each piece of the input
    bool nonblocking_input = false;  // (through a pipe) the program's standard input is non-blocking
    bool nonblocking_output = false; // the program's standard output is non-blocking
    const char* input_path = nullptr;  // standard input opened from this path instead
    const char* output_path = nullptr; // standard output opened to this path instead (and not collected)
    bool keep_continuing = false; // a continue signal (SIGCONT) goes to the program at every turn of the feeding and reading
    std::vector<std::string> arguments = {}; // given to the program after its name
};

// Runs `path` with `input` as its standard input (a file, read to its end), collecting what it
// writes to standard output and standard error.
//
// With TEST_PROGRAMS set to a folder, the program of the same name in that folder runs instead
// (another build, such as clang's with libc++). With TEST_WINE_PROGRAMS set to a folder, the
// Windows build of the same program in that folder runs instead, under wine, and its CR LF line
// ends are read as LF. With TEST_WASM_PROGRAMS set to a folder, the WebAssembly build of the same
// program in that folder runs instead, under Node's WASI (tests/wasi_run.mjs). The same dialogue
// tables then check those programs.
Result run(const std::string& path, std::string_view input, const Options& options = {});

// The same with the input given as pieces, so that a huge input need not sit whole in this
// process, whose memory a program started from it counts in its own peak.
Result run_pieces(const std::string& path, std::span<const std::string_view> input, const Options& options = {});

// A program started with pipes on its standard input, output and error, for a dialogue step by
// step.
struct Child {
    pid_t pid = -1;
    int to_child = -1;
    int from_child = -1;
    int errors_from_child = -1;
};

struct PipeOptions {
    bool nonblocking_input = false;  // the program's end of its input pipe is non-blocking
    bool nonblocking_output = false; // the program's end of its output pipe is non-blocking
    int input_file = -1;             // standard input is this file instead of a pipe
};

Child start_piped(const std::string& path, const PipeOptions& options = {});

// Reads from `fd` until what has arrived ends with `expected_end` or `seconds` pass; returns what
// arrived.
std::string read_until(int fd, std::string_view expected_end, int seconds = 10);

// Waits for the child to end; returns its exit code, or -1 when a signal ended it. A child still
// running after `seconds` is killed, and `hung` returned, so that a test that waits for a program
// which hangs fails at once, saying so, instead of holding up the whole run.
inline constexpr int hung = -124;
int wait_for(pid_t pid, int seconds = 20);

} // namespace process
