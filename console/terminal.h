#pragma once
// The screen clearing, and what the terminal shows of what is typed.

namespace console {

// Blanks the process's own terminal, its scrollback included, and puts the cursor at the top-left
// corner. It acts on the controlling terminal (the console on Windows), not on standard output, so
// redirected output never receives an escape sequence. It does nothing without a terminal, for a
// process that runs in the background of its terminal (which it must neither disturb nor be
// stopped by), and where TERM is "dumb". Never fails.
void clear_terminal();

// Whether `fd` is a terminal (on Windows, a console: not the NUL device, which is a character
// device too).
bool is_terminal(int fd);

// Whether the terminal at `fd` shows what is typed on it, as it does in the mode a shell leaves.
bool input_echoes(int fd);

} // namespace console
