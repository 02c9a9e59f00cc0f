// Full screen, the window's size and place, and the picture's aspect.
#include "app/window_layout.h"

#include "app/show_options.h"
#include "platform/window_frame.h"

#include <algorithm>

namespace {

struct WindowLayout {
    bool fullScreen = false;
    int windowWidth = defaultWindowWidth; // the window a toggle out of full screen goes to
    int windowHeight = defaultWindowHeight;
    bool windowSizePending = false; // out of full screen, the restored window still to come
    bool placeWindow = false;       // the restored window has come: place it after the frame
};

WindowLayout layout;
PictureAspect aspect; // kept from the start: initWindowLayout leaves it

} // namespace

WindowPlacement centredWindow(const ScreenArea& area, const FrameExtents& frame, int width, int height)
{
    WindowPlacement placement;
    const int frameWidth = frame.left + frame.right;
    const int frameHeight = frame.top + frame.bottom;
    placement.width = std::max(1, std::min(width, area.width - frameWidth));
    placement.height = std::max(1, std::min(height, area.height - frameHeight));
    placement.x = area.x + std::max(0, (area.width - placement.width - frameWidth) / 2);
    placement.y = area.y + std::max(0, (area.height - placement.height - frameHeight) / 2);
    return placement;
}

void initWindowLayout(bool fullScreen, int windowWidth, int windowHeight)
{
    layout = WindowLayout{};
    layout.fullScreen = fullScreen;
    layout.windowWidth = windowWidth;
    layout.windowHeight = windowHeight;
}

bool fullScreen()
{
    return layout.fullScreen;
}

WindowChanges::Screen setFullScreen(bool on)
{
    if (on == layout.fullScreen)
        return WindowChanges::Screen::unchanged;
    layout.fullScreen = on;
    if (on) {
        layout.windowSizePending = false;
        layout.placeWindow = false;
        return WindowChanges::Screen::enterFullScreen;
    }
    // GLUT puts back the window it had before full screen (at start-up, the one it is created
    // with); once that has arrived, the window of the --window size is placed.
    layout.windowSizePending = true;
    return WindowChanges::Screen::leaveFullScreen;
}

WindowChanges windowResized()
{
    WindowChanges changes;
    if (!layout.windowSizePending)
        return changes;
    layout.windowSizePending = false;
    layout.placeWindow = true;
    changes.redisplay = true; // while paused, the frame after which the window is placed
    return changes;
}

bool takeWindowPlacement(WindowPlacement& placement)
{
    if (!layout.placeWindow)
        return false;
    layout.placeWindow = false;
    placement = centredWindow(placementArea(), windowFrame(), layout.windowWidth, layout.windowHeight);
    return true;
}

void setPictureAspect(const PictureAspect& given)
{
    aspect = given;
}

const PictureAspect& pictureAspect()
{
    return aspect;
}

PictureAspect nextAspect(const PictureAspect& from)
{
    PictureAspect next;
    if (from.kind == PictureAspect::Kind::stretch)
        next.kind = PictureAspect::Kind::square;
    return next;
}
