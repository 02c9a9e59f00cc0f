// Where a window goes on the screen: the part of the screen a window is placed in, and what the
// window system's frame adds around a window's inside.
#pragma once

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Pixels the frame (borders, title bar) adds on each side of the inside GLUT sizes.
struct FrameExtents {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Windows: the primary monitor's work area (without the taskbar), where a new window opens. X11:
// the whole screen, as GLUT reports it. Needs GLUT initialised.
ScreenArea placementArea();

// Windows: the frame of a GLUT window (an overlapped window). X11: none known; the window
// manager, when there is one, places its frame around the window itself.
FrameExtents windowFrame();

// Where a full-screen start makes its window, before GLUT makes it full screen: GLUT's position
// (the frame's outer corner) and size (the inside). Windows: GLUT goes full screen only once its
// main loop runs, after the show's set-up (the pictures, the soundtrack's open, a replay), so the
// window is made with its inside already covering the primary screen and its frame beyond the
// screen's edges: it never shows at another size first. Returns true then. X11 and the page:
// false, and the window starts at the show's own place and size.
bool fullScreenStartPlace(ScreenArea& place);
