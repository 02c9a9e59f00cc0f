// Window placement on X11: the screen as GLUT reports it (or Xlib, before GLUT), no frame.
#include "platform/window_frame.h"

#include <GL/freeglut.h>
#include <X11/Xlib.h>

ScreenArea placementArea()
{
    ScreenArea area;
    area.width = glutGet(GLUT_SCREEN_WIDTH);
    area.height = glutGet(GLUT_SCREEN_HEIGHT);
    return area;
}

FrameExtents windowFrame()
{
    return {};
}

ScreenArea screenBeforeWindow(const std::string& displayName)
{
    static Display* display = nullptr;
    if (!display)
        display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    ScreenArea area;
    if (display) {
        area.width = DisplayWidth(display, DefaultScreen(display));
        area.height = DisplayHeight(display, DefaultScreen(display));
    }
    return area;
}
