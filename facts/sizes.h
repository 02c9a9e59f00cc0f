// The picture sizes every program shares: the show's window and showcap's default picture, which
// the benchmarks and the tests measure at too.
#pragma once

// The window --window opens, and the one a toggle out of full screen goes to.
inline constexpr int defaultWindowWidth = 1280;
inline constexpr int defaultWindowHeight = 720;

// The window the show asks for before it goes full screen.
inline constexpr int fullScreenStartWidth = 1000;
inline constexpr int fullScreenStartHeight = 800;

// showcap's picture unless --size says otherwise.
inline constexpr int defaultCaptureWidth = 1920;
inline constexpr int defaultCaptureHeight = 1080;
