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
    // A wait for messages that does not wait, leaving the queue as it is: under Wine the new
    // title reaches the X server only when the thread next waits for its messages, which GLUT's
    // main loop does only after the show's set-up (seconds with an --at replay), the ANSI title
    // showing meanwhile. (A look with PeekMessage, which finds the new window's paint pending,
    // does not wait.)
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}
