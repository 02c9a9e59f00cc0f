// The page's sound held to the show's clock while it plays.
#pragma once

#include <cstdint>

// How far the playing soundtrack may be from the show's moment before it is put back there, in
// ms: above the 10 to 20 ms steps in which a browser's audio clock moves, well below the 50 ms
// at which a viewer begins to see picture and sound apart.
inline constexpr int soundDriftLimitMs = 30;

// How often the page compares them, in ms: often enough that a slip is made good before it is
// heard, whatever the frame rate.
inline constexpr int soundCheckEveryMs = 25;

// Called every soundCheckEveryMs with the show time now: a soundtrack that has fallen behind or
// run ahead of it by more than soundDriftLimitMs (the browser's audio thread late or stalled, as
// a busy machine makes it) plays on from the show's moment. Nothing while paused, before Play,
// or while the sound waits for the clock to come back to 0 s.
void keepSoundtrackInStep(std::int32_t showTimeMs);
