#include "console/console.h"

#include <cstdlib>
#include <new>

#include "console/system_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace console {
namespace {

Console* memory_failure_console = nullptr;

[[noreturn]] void out_of_memory()
{
    if (memory_failure_console != nullptr) {
        memory_failure_console->out.flush();
    }
    static constexpr char message[] = "memoria insuficiente\n";
    system_io::report(message, sizeof message - 1);
    std::_Exit(1);
}

} // namespace

Console::Console(int in_fd, int out_fd)
    : in(in_fd), out(out_fd), clears_screen(is_terminal(in_fd) || is_terminal(out_fd))
{
    // Typed at a terminal, the end of input may leave the cursor after a prompt or typed text.
    const bool on_screen = is_terminal(in_fd) && is_terminal(out_fd);
    in.tie(out, on_screen, on_screen && input_echoes(in_fd));
}

StandardConsole::OutOfMemoryHandler::OutOfMemoryHandler() { std::set_new_handler(out_of_memory); }

StandardConsole::OutOfMemoryHandler::~OutOfMemoryHandler() { std::set_new_handler(nullptr); }

StandardConsole::StandardConsole() : console(0, 1)
{
#ifdef _WIN32
    _setmode(0, _O_BINARY);
#endif
    memory_failure_console = &console;
}

StandardConsole::~StandardConsole() { memory_failure_console = nullptr; }

int StandardConsole::finish()
{
    console.out.flush();
    if (console.in.read_failed()) {
        static constexpr char message[] = "erro de leitura\n";
        system_io::report(message, sizeof message - 1);
        return 1;
    }
    return 0;
}

} // namespace console
