// Each control to the piece that carries it out.
#include "app/controls.h"

#include "app/overlay.h"
#include "app/player.h"

#include <algorithm>

namespace {

constexpr int volumeStepPercent = 10;

} // namespace

void initControls(bool fullScreen, int windowWidth, int windowHeight, bool loop, int volumePercent)
{
    initWindowLayout(fullScreen, windowWidth, windowHeight);
    initPlayer(loop, volumePercent);
    resetOverlay();
}

int steppedVolume(Control control, int percent)
{
    const int step = control == Control::volumeDown ? -volumeStepPercent
                     : control == Control::volumeUp ? volumeStepPercent
                                                     : 0;
    return std::clamp(percent + step, 0, 100);
}

WindowChanges applyControl(Control control)
{
    WindowChanges changes;
    switch (control) {
    case Control::none: return changes;
    case Control::quit: changes.quit = true; return changes;
    case Control::togglePause: togglePause(); break;
    case Control::forward: jumpForward(); break;
    case Control::back: jumpBack(); break;
    case Control::previousScene: seek(Seek::previousScene); break;
    case Control::nextScene: seek(Seek::nextScene); break;
    case Control::restart: seek(Seek::start); break;
    case Control::stepForward:
    case Control::stepBack:
        // Playing, the next frame is already a step on: the keys only move a held picture.
        if (!showPaused())
            return changes;
        seek(control == Control::stepForward ? Seek::frameForward : Seek::frameBack);
        break;
    case Control::toggleFullScreen: changes.screen = setFullScreen(!fullScreen()); break;
    case Control::toggleLoop:
        setLooping(!looping());
        mentionLoop();
        break;
    case Control::toggleMute:
        setMuted(!muted());
        mentionVolume();
        break;
    case Control::screenshot: askForScreenshot(); break;
    case Control::cycleAspect:
        setPictureAspect(nextAspect(pictureAspect()));
        mentionAspect();
        changes.reshape = true;
        break;
    case Control::volumeDown:
    case Control::volumeUp:
        // A step while muted sets the volume the unmute comes back to; the sound stays off.
        setVolume(steppedVolume(control, volumePercent()));
        mentionVolume();
        break;
    }
    showStatusLine();
    // While paused no frame is coming by itself: this one shows the change.
    changes.redisplay = true;
    return changes;
}

WindowChanges afterFrame(std::uint32_t frameShowTimeMs)
{
    WindowChanges changes;
    changes.place = takeWindowPlacement(changes.placement);
    changes.redisplay = afterFrameDrawn(frameShowTimeMs);
    return changes;
}
