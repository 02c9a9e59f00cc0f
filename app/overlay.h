// What the show draws over its frames when the viewer asks: the status line (while paused, and for
// a moment after a control) and the screenshot of the next frame. With nothing asked it draws
// nothing, so the show stays the one it always was.
#pragma once

#include <cstdint>
#include <string>

// The folder screenshots go into ("" for the working folder: --shots DIR names another), and the
// program's name, which starts the line on standard error when one is not saved.
void setScreenshotFolder(const std::string& folder, const std::string& program);

// Out of sight (hidden or fully covered) nothing is drawn, so there is no frame on screen to save:
// s pressed then (`pressed`), or one pressed before and not yet taken when the window went out of
// sight, is not saved, and standard error says so. Without either, nothing happens.
void screenshotOutOfSight(bool pressed);

// The line and its mentions as the show starts: none shown, no screenshot asked for. The
// screenshots' folder stays.
void resetOverlay();

// A control was used: the line shows for its usual time from now.
void showStatusLine();
// What the line says beside the show time until it goes: the loop (it changed: "loop off" too
// when off), the volume (a volume key), the aspect (a).
void mentionLoop();
void mentionVolume();
void mentionAspect();

// s: the next frame is saved.
void askForScreenshot();

// The frame at `showTimeMs` on a drawing surface of width x height, between the clock step and
// the swap: the picture in its box, the bars beside it, the screenshot s asked for (without the
// line), then the status line at the surface's corner. At or past the show's end drawFrameAt
// ends the process: a display that goes on past the end looks at the schedule first.
void drawWindowFrame(std::uint32_t showTimeMs, int width, int height);

// After the frame is drawn and before the status line: when s asked for it, writes the frame (the
// window's width x height) as a screenshot and has the status line name the file, or say why it
// could not be written (on standard error too). The show goes on either way.
void takeScreenshotIfAsked(std::uint32_t frameShowTimeMs, int width, int height);
// Draws the status line over the finished frame while paused or shortly after a control.
void drawStatusLineIfShown(std::uint32_t frameShowTimeMs);
