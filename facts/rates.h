// The rates every program shares: the frame rate of a run the replay, showcap and the benchmarks
// draw, and the soundtrack's sample rate and format (makedata writes it so, the show's mixer plays
// it so, and SDL's disk driver records it so in the tests).
#pragma once

// Frames a second of a run drawn on a virtual clock: the replay that rebuilds a run at a moment,
// showcap's default and the benchmarks. One frame's step, frame by frame, is 1/60 s too.
inline constexpr int showFramesPerSecond = 60;

// The soundtrack's samples a second and channels; the mixer plays 16-bit samples.
inline constexpr int soundSampleRate = 44100;
inline constexpr int soundChannels = 2;
inline constexpr int soundBytesPerSample = 2;
// A second of the mixer's sound in bytes: what SDL's disk driver writes a second of playing.
inline constexpr long long soundBytesPerSecond = 1LL * soundSampleRate * soundChannels * soundBytesPerSample;
