// The terminal under WASI: the page's console, or whatever a WASI host such as Node gives as
// standard input and output. WASI has no controlling terminal, no job control and no signals, so
// the page's console is the program's standard output, when that is a terminal at all.
#include "console/terminal.h"

#include <unistd.h>

#include "console/system_io.h"

namespace console {

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

void write_to_terminal(std::string_view text)
{
    if (is_terminal(1)) {
        system_io::write_quietly(1, text.data(), text.size());
    }
}

// Home, erase the screen, erase the scrollback: the page's console takes the same escape
// sequences as a terminal. Output that is not the console (a file, a pipe) gets none.
void clear_terminal() { write_to_terminal("\x1b[H\x1b[2J\x1b[3J"); }

bool owns_terminal() { return true; }

// The page echoes what is typed, as a terminal in the mode a shell leaves does.
bool input_echoes(int fd) { return is_terminal(fd); }

void notice_continue() {}

bool continued() { return false; }

} // namespace console
