// The player: pausing on a held clock, the seeks (carried out after the clock step that follows
// them, by rebuilding the run the way a start part-way through does), the loop, the volume.
#include "app/player.h"

#include "app/frame.h"
#include "app/music.h"
#include "app/replay.h"
#include "app/show_clock.h"
#include "app/show_state.h"
#include "facts/timeline.h"

#include <algorithm>
#include <climits>

namespace {

struct Player {
    bool loop = false;
    bool paused = false;

    bool skipRequested = false; // skipForward or skipBack set by a jump, not yet followed
    // Jumps since the last seek was carried out. The flags move the clock by one step each,
    // however many jumps came before the clock step took them; the jumps beyond the first each
    // add their own step when the seek is carried out.
    int forwardPresses = 0;
    int backPresses = 0;

    bool seekWaiting = false;  // a seek, not yet carried out
    bool seekRelative = false; // to seekWhere, from the show time of the step that carries it out
    Seek seekWhere = Seek::start;
    std::int32_t seekTargetMs = 0; // otherwise to here

    bool soundMoved = false;        // the show time moved while paused: on resume, play from there
    bool soundWaitsForZero = false; // sent back before 0 s: the sound starts when the clock does

    bool rebuiltForNextFrame = false; // rebuilt at the next frame's moment, nothing drawn since

    int volumePercent = 100;
    bool muted = false;
};

Player player;

// Where a flag's step and the jumps beyond it put the clock: the jumps each count one step.
std::int32_t withExtraPresses(std::int32_t clockMs, int forwardPresses, int backPresses)
{
    const std::int64_t extra = std::int64_t(std::max(0, forwardPresses - 1)) - std::max(0, backPresses - 1);
    const std::int64_t target = std::int64_t(clockMs) + extra * skipStepMs;
    // Far enough back to wait a long time for 0 s, never so far that the clock's arithmetic wraps.
    return std::int32_t(std::clamp<std::int64_t>(target, INT_MIN / 2, showEndMs));
}

// The scene playing at `showTimeMs`: 1 before the show starts, the last one at or past its end.
int sceneAt(std::int32_t showTimeMs)
{
    for (int scene = sceneCount; scene > 1; --scene)
        if (showTimeMs >= sceneStartMs(scene))
            return scene;
    return 1;
}

std::int32_t frameStepTarget(bool forward, std::int32_t showTimeMs)
{
    if (showTimeMs < 0)
        return 0;
    const std::uint32_t t = std::uint32_t(showTimeMs);
    const int fps = showReplayFramesPerSecond;
    // The first frame at or after t; t itself when it is a frame's time.
    const std::uint64_t frame = firstFrameFrom(t, fps);
    if (!forward)
        return frame == 0 ? 0 : std::int32_t(runFrameTime(frame - 1, fps));
    const std::uint64_t next = runFrameTime(frame, fps) == t ? frame + 1 : frame;
    const std::uint32_t target = runFrameTime(next, fps);
    return target >= std::uint32_t(showEndMs) ? showTimeMs : std::int32_t(target);
}

// Moves the run to `targetMs`: the values scenes hand on, the light ring and the GL state
// rebuilt as a run at the show's frame rate carries them into that moment, the clock set so that
// the next frame shows it, and the soundtrack from there. The clock holds while the run is
// rebuilt. A target at or past the end leaves the next frame to end the show, as the schedule
// does. A target below 0 (a jump back in the first 10 s) keeps what the jump left: the picture
// holds until the clock catches up, and the sound is silent until then.
void carryOutSeek(std::int32_t targetMs)
{
    player.soundWaitsForZero = false;
    if (targetMs < 0) {
        startShowClock(std::uint32_t(targetMs)); // unsigned: wraps to before 0
        pauseMusic();
        player.soundWaitsForZero = true;
        return;
    }
    if (targetMs < showEndMs) {
        rebuildRunAt(std::uint32_t(targetMs));
        player.rebuiltForNextFrame = true;
    }
    startShowClock(std::uint32_t(targetMs));
    if (targetMs >= showEndMs)
        return;
    if (player.paused)
        player.soundMoved = true;
    else
        playMusicFrom(std::uint32_t(targetMs));
}

void requestSeek(bool relative, Seek where, std::int32_t targetMs)
{
    player.seekWaiting = true;
    player.seekRelative = relative;
    player.seekWhere = where;
    player.seekTargetMs = targetMs;
}

} // namespace

void initPlayer(bool loop, int volumePercent)
{
    player = Player{};
    player.loop = loop;
    player.volumePercent = std::clamp(volumePercent, 0, 100);
    if (player.volumePercent != 100)
        setMusicVolume(player.volumePercent, false); // sent once the soundtrack is open
}

bool showPaused()
{
    return player.paused;
}

bool looping()
{
    return player.loop;
}

int volumePercent()
{
    return player.volumePercent;
}

bool muted()
{
    return player.muted;
}

bool waitingForStart(std::int32_t showTimeMs)
{
    return player.soundWaitsForZero && showTimeMs < 0;
}

void pauseShow()
{
    if (player.paused)
        return;
    player.paused = true;
    // The clock stops: every reading until the resume is this one, so each redraw shows the same
    // moment. The window takes its idle callback away (showPaused) and draws only when it needs to.
    pauseClock();
    pauseMusic();
}

void resumeShow()
{
    if (!player.paused)
        return;
    resumeClock();
    player.paused = false;
    if (player.soundWaitsForZero) {
        // afterClockStep starts it when the clock reaches 0
    } else if (player.soundMoved) {
        const std::int32_t now = showTimeNow();
        if (now >= 0 && now < showEndMs)
            playMusicFrom(std::uint32_t(now));
    } else {
        resumeMusic();
    }
    player.soundMoved = false;
}

void togglePause()
{
    player.paused ? resumeShow() : pauseShow();
}

void seekTo(std::int32_t showTimeMs)
{
    requestSeek(false, Seek::start, showTimeMs);
}

void seek(Seek where)
{
    requestSeek(true, where, 0);
}

std::int32_t seekTarget(Seek where, std::int32_t showTimeMs)
{
    const int scene = sceneAt(showTimeMs);
    switch (where) {
    case Seek::start: return 0;
    case Seek::previousScene: return scene == 1 ? 0 : sceneStartMs(scene - 1);
    case Seek::nextScene: return scene == sceneCount ? showEndMs : sceneStartMs(scene + 1);
    case Seek::frameForward: return frameStepTarget(true, showTimeMs);
    case Seek::frameBack: return frameStepTarget(false, showTimeMs);
    }
    return 0;
}

void jumpForward()
{
    requestSkip(1);
    player.forwardPresses = std::min(player.forwardPresses + 1, INT_MAX / 2);
    player.skipRequested = true;
}

void jumpBack()
{
    requestSkip(-1);
    player.backPresses = std::min(player.backPresses + 1, INT_MAX / 2);
    player.skipRequested = true;
}

void setLooping(bool on)
{
    player.loop = on;
}

void setVolume(int percent)
{
    player.volumePercent = std::clamp(percent, 0, 100);
    setMusicVolume(player.volumePercent, player.muted);
}

void setMuted(bool on)
{
    player.muted = on;
    setMusicVolume(player.volumePercent, player.muted);
}

bool takeSeekTarget(std::int32_t frameShowTimeMs, std::int32_t& targetMs)
{
    if (player.seekWaiting) {
        targetMs = player.seekRelative ? seekTarget(player.seekWhere, frameShowTimeMs) : player.seekTargetMs;
        player.seekWaiting = false;
        player.skipRequested = false;
        player.forwardPresses = player.backPresses = 0;
        return true;
    }
    if (!player.skipRequested || skipPending())
        return false;
    player.skipRequested = false;
    targetMs = withExtraPresses(showTimeNow(), player.forwardPresses, player.backPresses);
    player.forwardPresses = player.backPresses = 0;
    return true;
}

std::uint32_t frameClockStep()
{
    std::uint32_t showTimeMs = advanceShowClock();
    if (showState.scene == endScene && loopAtEnd())
        showTimeMs = advanceShowClock();
    else
        holdPausedMoment(showTimeMs);
    return showTimeMs;
}

bool loopAtEnd()
{
    if (!player.loop)
        return false;
    carryOutSeek(0);
    return true;
}

bool holdPausedMoment(std::uint32_t frameShowTimeMs)
{
    if (!player.paused || player.rebuiltForNextFrame || player.skipRequested || player.seekWaiting)
        return false;
    const std::int32_t t = std::int32_t(frameShowTimeMs);
    if (t < 0 || t >= showEndMs)
        return false; // a clock sent back before 0 holds the picture as the jump left it
    rebuildRunAt(frameShowTimeMs);
    // The clock is held: started again at the frame's time, it stands where it stood.
    startShowClock(frameShowTimeMs);
    updateSchedule(t);
    return true;
}

bool afterFrameDrawn(std::uint32_t frameShowTimeMs)
{
    player.rebuiltForNextFrame = false;
    return afterClockStep(frameShowTimeMs);
}

bool afterClockStep(std::uint32_t showTimeMs)
{
    std::int32_t targetMs = 0;
    if (takeSeekTarget(std::int32_t(showTimeMs), targetMs)) {
        carryOutSeek(targetMs);
        return true;
    }
    if (player.soundWaitsForZero && !player.paused && std::int32_t(showTimeMs) >= 0) {
        player.soundWaitsForZero = false;
        playMusicFrom(showTimeMs);
    }
    return false;
}

void startPlaying(std::uint32_t showTimeMs)
{
    startShowClock(showTimeMs);
    playMusicFrom(showTimeMs);
}
