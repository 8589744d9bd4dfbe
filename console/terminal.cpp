#include "console/terminal.h"

#include "console/system_io.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace console {

#ifdef _WIN32

void clear_terminal()
{
    HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE) {
        return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(screen, &info)) {
        const COORD home = {0, 0};
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterA(screen, ' ', cells, home, &done);
        FillConsoleOutputAttribute(screen, info.wAttributes, cells, home, &done);
        SetConsoleCursorPosition(screen, home);
    }
    CloseHandle(screen);
}

namespace {

// False for anything but a console.
bool console_mode(int fd, DWORD& mode) { return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0; }

} // namespace

bool is_terminal(int fd)
{
    DWORD mode = 0;
    return console_mode(fd, mode);
}

bool input_echoes(int fd)
{
    DWORD mode = 0;
    return console_mode(fd, mode) && (mode & ENABLE_ECHO_INPUT) != 0;
}

#else

void clear_terminal()
{
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) {
        return;
    }
    const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        return;
    }
    // Only the foreground job owns the screen; a write from the background would also stop this
    // process with SIGTTOU where the terminal says so (stty tostop).
    if (::tcgetpgrp(tty) == ::getpgrp()) {
        // Home, erase the screen, erase the scrollback.
        static constexpr char sequence[] = "\x1b[H\x1b[2J\x1b[3J";
        system_io::write_quietly(tty, sequence, sizeof sequence - 1);
    }
    ::close(tty);
}

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

bool input_echoes(int fd)
{
    termios mode{};
    return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
}

#endif

} // namespace console
