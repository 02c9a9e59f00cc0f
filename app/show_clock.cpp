// The run's clock: its start, its hold while paused, its step with the skip flags, and the show
// time now.
#include "app/show_clock.h"

#include "app/frame.h"
#include "app/show_state.h"
#include "platform/timer.h"

namespace {

std::uint32_t firstFrameShowTimeMs = 0;

bool clockHeld = false;
std::uint32_t heldReadingMs = 0;

} // namespace

void setFirstFrameTime(std::uint32_t showTimeMs)
{
    firstFrameShowTimeMs = showTimeMs;
}

std::uint32_t firstFrameTime()
{
    return firstFrameShowTimeMs;
}

std::uint32_t clockReadingMs()
{
    return clockHeld ? heldReadingMs : readTimerMs();
}

void holdClockAt(std::uint32_t timerMs)
{
    clockHeld = true;
    heldReadingMs = timerMs;
}

void releaseClock()
{
    clockHeld = false;
}

void pauseClock()
{
    holdClockAt(clockReadingMs());
}

void resumeClock()
{
    const std::uint32_t heldAt = heldReadingMs;
    releaseClock();
    if (showState.clockStarted)
        showState.startTime += clockReadingMs() - heldAt; // on from the held moment
}

void startShowClock(std::uint32_t showTimeMs)
{
    showState.clockStarted = true;
    showState.startTime = clockReadingMs() - showTimeMs; // unsigned: wraps like the timer itself
}

void resetShowClock()
{
    showState.clockStarted = false;
    showState.startTime = 0;
}

std::int32_t showTimeNow()
{
    if (!showState.clockStarted)
        return std::int32_t(firstFrameShowTimeMs);
    // Unsigned 32-bit difference: a wrap of the system timer during the show does no harm.
    return std::int32_t(clockReadingMs() - showState.startTime);
}

void requestSkip(int direction)
{
    if (direction > 0)
        showState.skipForward = 1;
    else if (direction < 0)
        showState.skipBack = 1;
}

bool skipPending()
{
    return showState.skipForward == 1 || showState.skipBack == 1;
}

std::uint32_t advanceShowClock()
{
    if (!showState.clockStarted)
        startShowClock(firstFrameTime());
    const std::uint32_t showTimeMs = std::uint32_t(showTimeNow());

    // Jumps move the start time, so they show from the next frame on.
    if (showState.skipForward == 1) {
        showState.startTime -= std::uint32_t(skipStepMs);
        showState.skipForward = 0;
    }
    if (showState.skipBack == 1) {
        showState.startTime += std::uint32_t(skipStepMs);
        showState.skipBack = 0;
    }

    updateSchedule(static_cast<std::int32_t>(showTimeMs));
    return showTimeMs;
}
