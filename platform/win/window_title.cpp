// The window's title through the wide window API: the program's path from the wide command line.
// freeglut's window class is an ANSI one: SetWindowTextW would reach its window procedure as an
// ANSI WM_SETTEXT, through the code page again. The wide default procedure keeps the text as it
// is and redraws the title, as SetWindowTextW would for a wide window.
#include "platform/window_title.h"

#include "platform/win/text.h"

#include <windows.h>

void keepProgramTitle()
{
    const std::vector<std::wstring> words = wideCommandLine();
    // GLUT's window is the one its current GL context draws in.
    const HDC device = wglGetCurrentDC();
    const HWND window = device ? WindowFromDC(device) : nullptr;
    if (words.empty() || !window)
        return;
    DefWindowProcW(window, WM_SETTEXT, 0, LPARAM(words[0].c_str()));
    // A look at the message queue, leaving it as it is: under Wine the new title reaches the X
    // server only when the thread next looks at its messages, which GLUT's main loop does only
    // after the show's set-up (seconds with an --at replay), the ANSI title showing meanwhile.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}
