// The terminal's width through its ioctl.
#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

bool errorsOnTerminal()
{
    return isatty(STDERR_FILENO);
}

int terminalColumns()
{
    winsize size{};
    // Asks about stderr, not stdout; a failed call (no terminal) or a width of 0 falls back to 80.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}
