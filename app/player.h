// The player: every move of the show, and the one place that makes them. Pause and resume, a seek
// to a show time (every jump is one), the frame steps, the 10 s jumps, the loop at the end, the
// volume and mute. The desktop window, the Windows build and the page call these; they drive the
// run's clock (app/show_clock.*) and the soundtrack, and nothing else moves either. With no call
// made the show plays as it always did.
//
// A seek is carried out between frames, after the next step of the clock (afterClockStep): the run
// is rebuilt at the target the way a start part-way through rebuilds it, the clock set so the next
// frame shows the target, and the soundtrack played from there. Each call is one request, so an
// on-screen control needs one call per act: a drag of a seek bar is pauseShow(), seekTo() as it
// moves, resumeShow() on release.
#pragma once

#include <cstdint>

// How the show was started: whether it starts again at the end, and the soundtrack's volume in %.
// The player is playing, nothing requested.
void initPlayer(bool loop, int volumePercent = 100);

// What the player is doing, for the window, the page and the status line.
bool showPaused();
bool looping();
int volumePercent();
bool muted();
// Sent back before 0 s (a jump back in the first 10 s): the picture holds as the jump left it and
// the sound waits until the clock, now at `showTimeMs`, is back at 0.
bool waitingForStart(std::int32_t showTimeMs);

// Pause holds the clock and the sound; resume goes on from the held moment (or, when a seek moved
// the show meanwhile, plays the sound from where it stands).
void pauseShow();
void resumeShow();
void togglePause();

// Moves the show to `showTimeMs`. At or past the end the next frame ends the show (or loops); below
// 0 the clock waits for 0 with the picture held. While paused the show stays paused there.
void seekTo(std::int32_t showTimeMs);

// The seeks whose target depends on where the show stands: taken from the show time of the clock
// step that carries them out.
enum class Seek {
    start,         // 0 s
    previousScene, // the start of the scene before the current one (0 from scene 1)
    nextScene,     // the start of the one after it (the show's end from the last)
    frameForward,  // the next frame of a 60 fps run (the replay's and showcap's frames)
    frameBack,     // the frame before
};
void seek(Seek where);
// Where `where` goes from the show time `showTimeMs` (below 0 counts as 0 s, scene 1). The frame
// steps never go before 0 nor onto the show's end: from the last frame forward, and from 0 back,
// they stay where they are.
std::int32_t seekTarget(Seek where, std::int32_t showTimeMs);

// The 10 s jumps of Right (`jumpForward`) and Left: the clock's skip flag, which its next step
// applies; then a seek to where the clock stands. Every call counts: calls that come before the
// step has taken the flag each add their own 10 s when the jump is carried out.
void jumpForward();
void jumpBack();

// Whether the show starts again from 0 s at its end.
void setLooping(bool on);
// The soundtrack's volume (0 to 100 %, clamped) and whether it is muted. A volume set while
// muted is the one the unmute comes back to.
void setVolume(int percent);
void setMuted(bool on);

// The frame's steps, in the order the window and the page call them.
//
// The clock step a frame starts with: the clock advanced (a requested 10 s jump applied, the
// schedule updated); then at the show's end with looping on, the run started again from 0 s and
// the clock advanced once more; otherwise, while paused, the run rebuilt at the held moment
// (holdPausedMoment). Returns the show time the frame draws; the schedule's scene is endScene
// when the show has ended.
std::uint32_t frameClockStep();
// At the end of the show with looping on: the run started again from 0 s, true; false (and
// nothing done) otherwise.
bool loopAtEnd();
// While paused: the run rebuilt at the held moment before the frame is drawn, so that every
// redraw (the window uncovered, a key) is the same picture, the run's frame at that moment. False
// (and nothing done) when not paused, when the run was just rebuilt there, or while a seek waits.
bool holdPausedMoment(std::uint32_t frameShowTimeMs);
// After a frame's swap: the frame at a rebuilt moment has been drawn; then afterClockStep.
bool afterFrameDrawn(std::uint32_t frameShowTimeMs);
// After any step of the clock (a frame's, or the hidden window's timer, where no frame is drawn):
// a requested seek carried out, picture and sound together, and the soundtrack started once a
// clock sent back before 0 catches up. `showTimeMs` is the time that step read. True when the
// show moved (while paused, a frame is to show the new moment).
bool afterClockStep(std::uint32_t showTimeMs);

// The target of the seek requested, once the clock step that carries it out has been taken
// (`frameShowTimeMs` is that step's show time): for the 10 s jumps, where the moved clock
// stands now, plus 10 s for each call beyond the one the flag stood for. False when no seek was
// requested or its step is still to come; the request is taken either way.
bool takeSeekTarget(std::int32_t frameShowTimeMs, std::int32_t& targetMs);

// The page's Play: the clock started now at `showTimeMs` and the soundtrack (opened) played from
// there, together, once the viewer has acted. The desktop's first frame starts its clock itself.
void startPlaying(std::uint32_t showTimeMs);
