// The status line's timing and what it mentions, and the screenshot key's frame.
#include "app/overlay.h"

#include "app/drawing_state.h"
#include "app/frame.h"
#include "app/player.h"
#include "app/screenshot.h"
#include "app/show_options.h"
#include "app/status_line.h"
#include "app/window_layout.h"
#include "platform/timer.h"

#include <cstdio>

namespace {

// How long the status line stays after a control, in ms of real time (not show time, which a
// pause or a jump moves).
constexpr int statusShownMs = 1500;

struct Overlay {
    bool statusAsked = false;        // a control asked for the line
    std::uint32_t statusSinceMs = 0; // the platform timer's reading then
    bool mentionLoop = false;
    bool mentionVolume = false;
    bool mentionAspect = false;

    bool shotAsked = false;  // s: the next frame is saved
    std::string shotNotice;  // the saved file's name, or why it was not saved, for the line
};

Overlay overlay;
std::string shotsFolder;         // "" for the working folder; kept by resetOverlay
std::string program = "iroiro"; // the name messages start with; kept by resetOverlay

} // namespace

void setScreenshotFolder(const std::string& folder, const std::string& programName)
{
    shotsFolder = folder;
    program = programName;
}

void screenshotOutOfSight(bool pressed)
{
    if (!pressed && !overlay.shotAsked)
        return;
    overlay.shotAsked = false;
    std::fprintf(stderr, "%s: screenshot not saved: the window is out of sight\n", program.c_str());
    std::fflush(stderr);
}

void resetOverlay()
{
    overlay = Overlay{};
}

void showStatusLine()
{
    overlay.statusAsked = true;
    overlay.statusSinceMs = readTimerMs();
}

void mentionLoop()
{
    overlay.mentionLoop = true;
}

void mentionVolume()
{
    overlay.mentionVolume = true;
}

void mentionAspect()
{
    overlay.mentionAspect = true;
}

void askForScreenshot()
{
    overlay.shotAsked = true;
}

void drawWindowFrame(std::uint32_t showTimeMs, int width, int height)
{
    drawFrameAt(showTimeMs); // at the show's end (no loop) the process ends here, nothing swapped
    blackenBars(pictureAspect(), width, height);
    takeScreenshotIfAsked(showTimeMs, width, height);
    // The line at the window's corner, beside a boxed picture too.
    viewWholeWindow(pictureAspect(), width, height);
    drawStatusLineIfShown(showTimeMs);
    viewPictureBox(pictureAspect(), width, height);
}

void takeScreenshotIfAsked(std::uint32_t frameShowTimeMs, int width, int height)
{
    if (!overlay.shotAsked)
        return;
    overlay.shotAsked = false;
    std::string message;
    if (!saveScreenshot(shotsFolder, std::int32_t(frameShowTimeMs), width, height, message)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), printableText(message).c_str());
        std::fflush(stderr);
    }
    overlay.shotNotice = message;
    // The line names the file for its usual time from now, the moment it was written.
    showStatusLine();
}

void drawStatusLineIfShown(std::uint32_t frameShowTimeMs)
{
    // Sent back before 0 s, the picture holds until the clock is back at 0: the line stays up,
    // counting towards it, so that the held picture is not taken for a hang.
    const bool paused = showPaused();
    if (!paused && !waitingForStart(std::int32_t(frameShowTimeMs))) {
        if (!overlay.statusAsked)
            return;
        // Real time, which a pause or a jump does not move: the platform timer's.
        if (readTimerMs() - overlay.statusSinceMs >= std::uint32_t(statusShownMs)) {
            overlay.statusAsked = false;
            overlay.mentionLoop = false;
            overlay.mentionVolume = false;
            overlay.shotNotice.clear();
            overlay.mentionAspect = false;
            return;
        }
    }
    std::string line = formatStatusLine(paused, std::int32_t(frameShowTimeMs), looping(),
                                        overlay.mentionLoop, volumePercent(), muted(),
                                        overlay.mentionVolume);
    const PictureAspect& aspect = pictureAspect();
    if (aspect.kind != PictureAspect::Kind::stretch || overlay.mentionAspect)
        line += "  aspect " + aspectName(aspect);
    if (!overlay.shotNotice.empty())
        line += "  " + overlay.shotNotice;
    drawStatusLine(line);
}
