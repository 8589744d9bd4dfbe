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
// status 1. On a terminal, whatever follows the end of the input starts at the left margin, and a
// prompt waiting when the program is stopped and continued is shown again.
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

    // Ends the output's last line when it is on a terminal, flushes and closes it, and gives the
    // program's exit status: 1, after a message on standard error, when the close failed ("erro
    // de escrita"), the input began with a UTF-16 byte-order mark ("entrada em UTF-16: ...") or
    // reading failed ("erro de leitura"); else 0.
    int finish();
};

// What a program says of itself.
struct About {
    const char* name;    // as the command is typed
    const char* summary; // one line on what it does
};

// A program's whole run. The programs take no arguments, so any is a mistake: a one-line usage
// goes to standard error, with status 2, before the screen or the input is touched; "--help"
// (the usage and the summary) and "--version" are written to standard output, with status 0.
// Otherwise the dialogue runs on the standard console, unless the input is a file in UTF-16, and
// the status is finish()'s.
int run_program(int argc, char** argv, const About& about, void (*dialogue)(Console&));

} // namespace console
