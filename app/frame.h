// The per-frame path below the clock: the scene schedule and the dispatch to the current scene, and
// the frame at a show time that the show, the replay and the capture all draw.
#pragma once

#include "facts/timeline.h"

#include <cstdint>

void updateSchedule(int showTimeMs);
void renderFrame(int scene, unsigned showTimeMs, double sceneTime);

// The frame at `showTimeMs`: the schedule at that time, then renderFrame with what it set. Does
// not touch the clock and does not swap. At or past the show's end renderFrame ends the process.
void drawFrameAt(std::uint32_t showTimeMs);
