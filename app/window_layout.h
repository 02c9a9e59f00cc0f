// The show's window as the viewer sets it: full screen or a window of a size, where that window
// goes, and the picture's aspect in it. It tells the window (app/window.* on the desktop and on
// Windows, the page's canvas) what to do through a WindowChanges record and calls nothing of
// the window's.
#pragma once

#include "app/aspect.h"
#include "platform/window_frame.h"

// Where a window whose inside is width x height goes: centred in `area` with its frame, each
// side shrunk when the framed window would not fit. x, y is the framed window's top-left corner
// (what GLUT positions), width x height the inside (what GLUT sizes).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
WindowPlacement centredWindow(const ScreenArea& area, const FrameExtents& frame, int width, int height);

// What the window is to do after a control or a frame: the window carries it out. The idle
// callback it sets from showPaused() (and its own visibility), after every control.
struct WindowChanges {
    enum class Screen { unchanged, enterFullScreen, leaveFullScreen };
    bool quit = false;      // end the show with status 0
    bool redisplay = false; // draw a frame: while paused none comes by itself
    Screen screen = Screen::unchanged;
    bool reshape = false;   // the picture's aspect changed: reshape for pictureAspect() at the window's size
    bool place = false;     // move and size the window to `placement`
    WindowPlacement placement;
};

// How the show was started: full screen or in a window of the given size (the size a toggle out
// of full screen goes to).
void initWindowLayout(bool fullScreen, int windowWidth, int windowHeight);

// Full screen on or off; what the window is to do for it (unchanged when it already is so).
bool fullScreen();
WindowChanges::Screen setFullScreen(bool on);

// The window's reshape callback tells of every new size: after a toggle out of full screen,
// once the window GLUT restores has arrived, the next frame places the window of the --window
// size centred on the screen (takeWindowPlacement). Not now: GLUT may reshape while it is still
// leaving full screen, and a move asked for then takes the window back to full screen.
WindowChanges windowResized();
// After a frame: where the window is to go, once, when windowResized has asked for it.
bool takeWindowPlacement(WindowPlacement& placement);

// The picture's aspect: --aspect's at the start (stretch unless given), then as a cycles it.
void setPictureAspect(const PictureAspect& aspect);
const PictureAspect& pictureAspect();
// What a cycles to from `aspect`: square from stretch, stretch from any other.
PictureAspect nextAspect(const PictureAspect& aspect);
