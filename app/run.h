// A run of the show: the values its scenes hand on to later scenes, and what it holds. The show,
// the offscreen renderer and replay share these; its clock is app/show_clock.*.
#pragma once

// Puts back what a fresh run starts from: the camera values scenes hand on at zero, the light
// ring and glow ring at full radius, the clock not started and no scene yet.
void resetCarriedValues();

// Releases what the run holds in the current GL context: the quadric.
void releaseRun();
