#pragma once
// The operating system's read and write, used by the console's parts alone. Both go on through
// interruptions and wait on a descriptor that someone left non-blocking, so that the program sees
// the same stream whatever mode its descriptors are in.

#include <cstddef>
#include <functional>

namespace console::system_io {

// Bytes read into `room`: more than 0, 0 at the end of input, or -1 after a read error (errno says
// which). A wait for a non-blocking descriptor that fails is a read error. `interrupted`, when
// given, is called each time a signal interrupts the read, before it starts again.
long read_some(int fd, char* room, std::size_t size, const std::function<void()>& interrupted = {});

// Bytes written from `bytes`: more than 0; 0 when nothing could be written; -1 after a write
// error (errno says which). A wait for a non-blocking descriptor that fails is a write error.
long write_some(int fd, const char* bytes, std::size_t size);

// Writes every byte. Output that cannot be written ends the program with status 1, after "erro de
// escrita" on standard error, for any failure but a reader that went away: a broken pipe ends the
// program by the signal SIGPIPE, or, where that signal is ignored and on Windows, quietly with
// status 1. Going on would only run a dialogue nobody can see.
void write_all(int fd, const char* bytes, std::size_t size);

// Writes what it can and says nothing of a failure: for text whose loss is no error of the
// program's, such as an escape sequence to the terminal.
void write_quietly(int fd, const char* bytes, std::size_t size);

// Closes the output `fd`; false, after "erro de escrita" on standard error, when the close reports
// a failure, as a file system that writes late (a network file system, a quota) reports a write
// that did not reach the disk. An interrupted close has still closed the descriptor, and counts as
// done.
bool close_output(int fd);

// Writes a message to standard error, as well as it can: nothing is left to report its failure to.
void report(const char* message, std::size_t size);

} // namespace console::system_io
