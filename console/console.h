#pragma once
// A dialogue's console: the lines it reads, the text it writes, and whether clear_screen clears the
// process's own terminal. The dialogues take one of these; a program's main makes the standard
// one, a test one in memory.

#include <string_view>

#include "console/format.h"
#include "console/line_input.h"
#include "console/output.h"
#include "console/terminal.h"

namespace console {

struct Console {
    LineInput in;
    Output out;
    // The standard console, when a person is at the terminal: its input or its output is the
    // terminal. With both redirected the program is a filter in a script, and the screen holds
    // what the person had there, which nobody asked to lose.
    const bool clears_screen = false;

    // In memory: `input` (which must outlive the console) is read, and out.take_text() gives what
    // was written.
    explicit Console(std::string_view input) : in(input) { in.tie(out); }
    explicit Console(LineInput::Reader reader) : in(std::move(reader)) { in.tie(out); }

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

private:
    friend struct StandardConsole;
    Console(int in_fd, int out_fd); // the process's own, on its terminal if it has one
};

inline void clear_screen(const Console& con)
{
    if (con.clears_screen) {
        clear_terminal();
    }
}

// The process's standard input and output. While it lives, running out of memory anywhere in the
// program flushes the output, says "memoria insuficiente" on standard error and exits with
// status 1. On a terminal, whatever follows the end of the input starts at the left margin.
struct StandardConsole {
private:
    // Made first, so that the console's own buffers are already covered.
    struct OutOfMemoryHandler {
        OutOfMemoryHandler();
        ~OutOfMemoryHandler();
    } handler_;

public:
    Console console;
    StandardConsole();
    ~StandardConsole();

    // Flushes the output and gives the program's exit status: 1, after "erro de leitura" on
    // standard error, when reading failed; else 0.
    int finish();
};

} // namespace console
