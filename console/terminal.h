#pragma once
// The screen clearing, what the terminal shows of what is typed, and the program's return to the
// terminal after a stop.

#include <string_view>

namespace console {

// Blanks the process's own terminal, its scrollback included, and puts the cursor at the top-left
// corner. It acts on the controlling terminal (the console on Windows), not on standard output, so
// redirected output never receives an escape sequence. It does nothing without a terminal, for a
// process that runs in the background of its terminal (which it must neither disturb nor be
// stopped by), and, outside Windows, where TERM is "dumb", empty or unset (no
// terminal type known). Never fails.
void clear_terminal();

// Writes `text` on the process's own terminal, as clear_terminal reaches it and under the same
// conditions, TERM aside. Never fails.
void write_to_terminal(std::string_view text);

// Whether the process runs in the foreground of its own terminal (true on Windows, where the
// console has no background).
bool owns_terminal();

// From now on a continue signal (the shell's fg or bg after Ctrl-Z) interrupts a wait for input,
// so that the program can show its prompt again. Nothing on Windows, which has no such signal.
void notice_continue();

// Whether a continue signal has come since the last call.
bool continued();

// Whether `fd` is a terminal (on Windows, a console: not the NUL device, which is a character
// device too).
bool is_terminal(int fd);

// Whether the terminal at `fd` shows what is typed on it, as it does in the mode a shell leaves.
bool input_echoes(int fd);

} // namespace console
