#pragma once
// A dialogue's console: the lines it reads, the text it writes, and whether it stands for the
// process's own terminal, which clear_screen then clears. The dialogues take one of these; a
// program's main makes the standard one, a test one in memory.

#include <string_view>

#include "console/line_input.h"
#include "console/output.h"
#include "console/terminal.h"

namespace console {

struct Console {
    LineInput in;
    Output out;
    const bool owns_terminal = false;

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
    if (con.owns_terminal) {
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
