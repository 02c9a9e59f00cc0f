// The run's clock: the show time every frame draws, kept as the timer reading the show started at
// (`startTime`) and read through the timer. The one file that writes the clock's fields of
// ShowState (`clockStarted`, `startTime`, and the skip flags its step takes), and the one that
// says what the show time is now. The player (app/player.*) moves it; the frames step it.
#pragma once

#include <cstdint>

// How far a skip flag moves the clock: 10 s, the Right and Left keys' jump.
inline constexpr std::int32_t skipStepMs = 10000;

// The show time the first frame is drawn at (0 unless the show starts part-way through): the
// clock starts at that frame's first timer reading, moved back by this much.
void setFirstFrameTime(std::uint32_t showTimeMs);
std::uint32_t firstFrameTime();

// The timer reading the clock runs on: the platform timer's, or while held the reading it was
// held at. A pause holds it, so that every frame until the resume shows the same moment.
std::uint32_t clockReadingMs();
void holdClockAt(std::uint32_t timerMs);
void releaseClock();

// The pause's hold: the clock held at the reading now; then released, its start moved on by the
// time it was held, so that the show goes on from the held moment.
void pauseClock();
void resumeClock();

// Starts the clock so that the reading now (clockReadingMs) is show time `showTimeMs` (unsigned:
// a time before 0 wraps, as the timer itself does).
void startShowClock(std::uint32_t showTimeMs);
// The clock as before the first frame: not started, its start 0.
void resetShowClock();

// The show time now: the reading less the start, as a signed count (below 0 while a jump back
// near the start waits for the clock to catch up). Before the clock has started, the time the
// first frame will show.
std::int32_t showTimeNow();

// Asks the clock's next step to move the show 10 s on (`direction` 1: skipForward) or back (-1:
// skipBack). True while a flag set this way has not yet been taken by a step.
void requestSkip(int direction);
bool skipPending();

// The clock step every frame starts with: the clock started at the first call (at
// firstFrameTime), the show time read, then the skip flags applied (each moves `startTime` by
// skipStepMs, so a jump shows from the next frame on) and the schedule updated. Returns the
// show time read, unsigned and wrapping.
std::uint32_t advanceShowClock();
