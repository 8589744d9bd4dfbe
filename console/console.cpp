/*
 * Carries a console program from its arguments to its exit status. run_program answers the options
 * itself or builds a StandardConsole, runs the dialogue on it and returns what finish reports.
 * While that object lives, a failed allocation ends the process through a handler that reaches the
 * console by a file-wide pointer.
 */
#include "console/console.h"

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "console/system_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifndef PROGRAM_VERSION
// Must be a string literal, since the version line joins it to its neighbours at compile time.
#define PROGRAM_VERSION "unknown"
#endif

namespace console {
namespace {

Console* memory_failure_console = nullptr;

// operator new would call a returning handler again and again, so this one ends the process. _Exit
// runs no destructors, so pending output has to be flushed by hand first.
[[noreturn]] void out_of_memory()
{
    if (memory_failure_console != nullptr) {
        memory_failure_console->out.flush();
    }
    static constexpr char message[] = "memoria insuficiente\n";
    system_io::report(message, sizeof message - 1);
    std::_Exit(1);
}

// Reading a file never waits for a person, so it may come before the first prompt.
bool is_file(int fd)
{
#ifdef _WIN32
    return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_DISK;
#else
    struct stat about{};
    // If fstat fails, the descriptor counts as not being a file.
    return ::fstat(fd, &about) == 0 && S_ISREG(about.st_mode);
#endif
}

// Writes all of `text` to standard output and closes it; gives the exit status.
int say(std::string_view text)
{
    system_io::write_all(1, text.data(), text.size());
    return system_io::close_output(1) ? 0 : 1;
}

// Says why the program failed, and gives its exit status.
int failure(std::string_view message)
{
    system_io::report(message.data(), message.size());
    return 1;
}

} // namespace

Console::Console(int in_fd, int out_fd)
    : in(in_fd), out(out_fd), clears_screen(is_terminal(in_fd) || is_terminal(out_fd))
{
    const bool typed = is_terminal(in_fd);
    const bool shown = is_terminal(out_fd);
    in.tie(out, {.typed = typed, .shown = shown, .echoed = typed && input_echoes(in_fd), .prompt_again = shown});
}

StandardConsole::OutOfMemoryHandler::OutOfMemoryHandler() { std::set_new_handler(out_of_memory); }

// With no handler set, a failed new throws std::bad_alloc again.
StandardConsole::OutOfMemoryHandler::~OutOfMemoryHandler() { std::set_new_handler(nullptr); }

StandardConsole::StandardConsole() : console(0, 1)
{
#ifdef _WIN32
    _setmode(0, _O_BINARY);
#endif
    // Set only once the console member is constructed; until then the handler finds null and skips
    // the flush.
    memory_failure_console = &console;
    notice_continue();
    if (is_file(0)) {
        console.in.read_start();
    }
}

// This body runs before the members are destroyed, so the handler cannot reach a dead console.
StandardConsole::~StandardConsole() { memory_failure_console = nullptr; }

int StandardConsole::finish()
{
    console.in.end_at_margin();
    console.out.flush();
    // Pending text is flushed before the close, and a failed close takes precedence over the input
    // errors below.
    if (!system_io::close_output(1)) {
        return 1;
    }
    if (console.in.in_utf16()) {
        return failure("entrada em UTF-16: salve o arquivo como texto simples (ANSI ou UTF-8)\n");
    }
    if (console.in.read_failed()) {
        return failure("erro de leitura\n");
    }
    return 0;
}

int run_program(int argc, char** argv, const About& about, void (*dialogue)(Console&))
{
    if (argc > 1) {
        const std::string usage = std::string("uso: ") + about.name + " < entrada\n";
        const std::string_view argument = argv[1];
        // Each option counts only when it stands alone: --help with a second argument gets the
        // usage line and status 2.
        if (argc == 2 && argument == "--help") {
            return say(usage + about.summary + "\n");
        }
        if (argc == 2 && argument == "--version") {
            return say(std::string(about.name) + " " PROGRAM_VERSION "\n");
        }
        system_io::report(usage.data(), usage.size());
        return 2; // a mistake in the command, not a failure of the program
    }
    StandardConsole standard;
    if (!standard.console.in.in_utf16()) {
        dialogue(standard.console);
    }
    return standard.finish();
}

} // namespace console
