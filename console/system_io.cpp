#include "console/system_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace console::system_io {
namespace {

#ifdef _WIN32
long os_read(int fd, char* room, std::size_t size)
{
    return _read(fd, room, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
long os_write(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
}
bool must_wait(int) { return false; }
bool wait_until_ready(int, bool) { return true; }
#else
long os_read(int fd, char* room, std::size_t size) { return ::read(fd, room, size); }
long os_write(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }

bool must_wait(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// A descriptor left non-blocking says "not now" instead of waiting; wait here instead. False, with
// errno saying why, when the wait itself failed.
bool wait_until_ready(int fd, bool for_writing)
{
    pollfd ready{fd, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}
#endif

// Runs `attempt` (a read or a write of `fd`) until it does something or fails for good. An attempt
// cut short by a signal has moved no byte (one that moved some says how many), so trying again
// neither loses nor doubles one.
template <class Attempt>
long until_done(int fd, bool for_writing, Attempt attempt, const std::function<void()>& interrupted = {})
{
    for (;;) {
        const long done = attempt();
        if (done >= 0) {
            return done;
        }
        if (must_wait(errno)) {
            if (!wait_until_ready(fd, for_writing)) {
                return -1; // a wait that fails is a read or write that fails
            }
        } else if (errno != EINTR) {
            return -1;
        } else if (interrupted) {
            interrupted();
        }
    }
}

// Whether a write failed because the reader of the output went away. On Windows a write to a pipe
// whose reader has closed it fails with ERROR_NO_DATA, which the C runtime reports as EINVAL.
bool reader_gone(int fd, int error)
{
#ifdef _WIN32
    if (error == EINVAL) {
        return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_PIPE;
    }
#else
    static_cast<void>(fd);
#endif
    return error == EPIPE;
}

} // namespace

long read_some(int fd, char* room, std::size_t size, const std::function<void()>& interrupted)
{
    return until_done(fd, false, [&] { return os_read(fd, room, size); }, interrupted);
}

long write_some(int fd, const char* bytes, std::size_t size)
{
    return until_done(fd, true, [&] { return os_write(fd, bytes, size); });
}

namespace {

void report_write_error()
{
    static constexpr char message[] = "erro de escrita\n";
    report(message, sizeof message - 1);
}

} // namespace

void write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const long written = write_some(fd, bytes, size);
        if (written <= 0) {
            if (!(written < 0 && reader_gone(fd, errno))) {
                report_write_error();
            }
            std::_Exit(1);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void write_quietly(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const long written = write_some(fd, bytes, size);
        if (written <= 0) {
            return;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

bool close_output(int fd)
{
#ifdef _WIN32
    const bool closed = _close(fd) == 0;
#else
    const bool closed = ::close(fd) == 0 || errno == EINTR;
#endif
    if (!closed) {
        report_write_error();
    }
    return closed;
}

void report(const char* message, std::size_t size) { write_quietly(2, message, size); }

} // namespace console::system_io
