// The viewer's controls: each request the input makes (a Control) carried out by the piece it
// belongs to (the player, the window's layout, the overlay), and what the window is to do after
// it or after a frame. The window and the page call these; they call nothing of the window's.
#pragma once

#include "app/input.h"
#include "app/window_layout.h"

#include <cstdint>

// How the show was started: full screen or in a window of the given size (the size a toggle out
// of full screen goes to), whether it starts again at the end, and the soundtrack's volume in %.
void initControls(bool fullScreen, int windowWidth, int windowHeight, bool loop, int volumePercent = 100);

// Carries out a control (the show moves at once or after the next clock step) and says what the
// window is to do. Every control but none and quit shows the status line for a moment.
WindowChanges applyControl(Control control);

// The volume a volume key leaves: 10 % down or up from `percent`, within 0 to 100.
int steppedVolume(Control control, int percent);

// After the frame's swap: the window's placement after a toggle out of full screen, and the
// player's step after a frame (a requested seek carried out, the soundtrack started once a clock
// sent back before 0 catches up).
WindowChanges afterFrame(std::uint32_t frameShowTimeMs);
