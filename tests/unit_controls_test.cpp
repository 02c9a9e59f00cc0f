// The viewer's controls without a window: which key does what, where the player's seeks land,
// the jumps' request flags and the start time they move, and the status line's text.
#include "app/controls.h"
#include "app/music.h"
#include "app/player.h"
#include "app/show_clock.h"
#include "app/show_options.h"
#include "app/show_state.h"
#include "app/status_line.h"
#include "facts/timeline.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>
#include <vector>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace {

// One key press: special picks GLUT's special-key codes (arrows, Page, Home, F keys) over
// character keys, and control is what that key must ask for.
struct KeyCase {
    const char* why;
    bool special;
    int key;
    Control control;
};

// Letter keys are matched in both cases. Escape gives none here because the keyboard callback
// handles it itself, and keys with no binding, such as digits other than 9 and 0, give none.
const KeyCase keyCases[] = {
    {"Space pauses and resumes", false, ' ', Control::togglePause},
    {"q ends the show", false, 'q', Control::quit},
    {"Q as q", false, 'Q', Control::quit},
    {"f toggles full screen", false, 'f', Control::toggleFullScreen},
    {"F as f", false, 'F', Control::toggleFullScreen},
    {"l toggles the loop", false, 'l', Control::toggleLoop},
    {"L as l", false, 'L', Control::toggleLoop},
    {"Escape is the keyboard callback's own", false, 27, Control::none},
    {"other letters do nothing", false, 'z', Control::none},
    {"a cycles the aspect", false, 'a', Control::cycleAspect},
    {"A as a", false, 'A', Control::cycleAspect},
    {"digits do nothing", false, '5', Control::none},
    {". steps a frame on", false, '.', Control::stepForward},
    {", steps a frame back", false, ',', Control::stepBack},
    {"m mutes and unmutes", false, 'm', Control::toggleMute},
    {"s saves a screenshot", false, 's', Control::screenshot},
    {"S as s", false, 'S', Control::screenshot},
    {"M as m", false, 'M', Control::toggleMute},
    {"9 lowers the volume", false, '9', Control::volumeDown},
    {"- as 9", false, '-', Control::volumeDown},
    {"0 raises the volume", false, '0', Control::volumeUp},
    {"+ as 0", false, '+', Control::volumeUp},
    {"Enter does nothing", false, '\r', Control::none},
    {"Right: 10 s ahead", true, GLUT_KEY_RIGHT, Control::forward},
    {"Left: 10 s back", true, GLUT_KEY_LEFT, Control::back},
    {"Page Up: the previous scene", true, GLUT_KEY_PAGE_UP, Control::previousScene},
    {"Page Down: the next scene", true, GLUT_KEY_PAGE_DOWN, Control::nextScene},
    {"Home: the start", true, GLUT_KEY_HOME, Control::restart},
    {"F11 as f", true, GLUT_KEY_F11, Control::toggleFullScreen},
    {"Up does nothing", true, GLUT_KEY_UP, Control::none},
    {"F1 does nothing", true, GLUT_KEY_F1, Control::none},
};

TEST(Controls, EachKeyAsksForItsControlAndOtherKeysForNothing)
{
    for (const KeyCase& c : keyCases) {
        // GLUT's keyboard callback delivers the character as unsigned char, so the int from the
        // table is cast to match.
        const Control control = c.special ? controlForSpecialKey(c.key) : controlForKey(static_cast<unsigned char>(c.key));
        EXPECT_EQ(control, c.control) << c.why;
    }
}

// The page's key names reach the same controls as GLUT's keys; Escape stays the page's own.
TEST(Controls, ThePagesKeyNamesAskForTheSameControls)
{
    // Names as a web page's keyboard events report them. Escape, unbound names and the empty name
    // all give none.
    const std::pair<const char*, Control> names[] = {
        {"ArrowRight", Control::forward},     {"ArrowLeft", Control::back},     {"PageUp", Control::previousScene},
        {"PageDown", Control::nextScene},     {"Home", Control::restart},       {"F11", Control::toggleFullScreen},
        {" ", Control::togglePause},          {"q", Control::quit},             {"M", Control::toggleMute},
        {"+", Control::volumeUp},             {",", Control::stepBack},         {"Escape", Control::none},
        {"ArrowUp", Control::none},           {"Enter", Control::none},         {"", Control::none},
    };
    for (const auto& [name, control] : names)
        EXPECT_EQ(controlForKeyName(name), control) << "\"" << name << "\"";
}

// A seek kind, the show time it starts from, and the show time it must land on. The table below
// and the frame-step table both use this row type.
struct SceneJumpCase {
    const char* why;
    Seek seek;
    std::int32_t fromMs;
    std::int32_t targetMs;
};

// Next goes to the start of the scene after the one holding fromMs, and past the last scene to the
// end at 114800. Previous goes to the start of the scene before, or to 0 inside scene 1. From
// 114799 (scene 5) that gives 67000, the start of scene 4. A negative time counts as scene 1.
const SceneJumpCase sceneJumpCases[] = {
    {"next from the show's first frame", Seek::nextScene, 0, 25000},
    {"next from the last ms of scene 1", Seek::nextScene, 24999, 25000},
    {"next from a scene's first ms", Seek::nextScene, 25000, 42000},
    {"next from scene 4", Seek::nextScene, 80000, 92000},
    {"next from the last scene: the end", Seek::nextScene, 100000, 114800},
    {"previous from scene 1: its start", Seek::previousScene, 10000, 0},
    {"previous from scene 2's first ms", Seek::previousScene, 25000, 0},
    {"previous from scene 3", Seek::previousScene, 60000, 25000},
    {"previous from the last ms of the show", Seek::previousScene, 114799, 67000},
    {"a clock sent back before 0 is in scene 1", Seek::nextScene, -7000, 25000},
    {"Home from anywhere", Seek::start, 100000, 0},
};

TEST(Controls, SceneJumpsLandOnSceneStarts)
{
    for (const SceneJumpCase& c : sceneJumpCases)
        EXPECT_EQ(seekTarget(c.seek, c.fromMs), c.targetMs) << c.why;
}

// The frame steps land on the frames of a 60 fps run (floor(n * 1000 / 60) ms), the ones the
// replay rebuilds and showcap draws.
const SceneJumpCase frameStepCases[] = {
    {"on from a frame's time", Seek::frameForward, 50000, 50016},
    {"on from the next one", Seek::frameForward, 50016, 50033},
    {"on from between frames: the next frame, not 1/60 s later", Seek::frameForward, 50020, 50033},
    {"back from a frame's time", Seek::frameBack, 50016, 50000},
    {"back from a frame whose time is rounded down", Seek::frameBack, 50033, 50016},
    {"back from between frames: the frame before", Seek::frameBack, 50020, 50016},
    {"back from 0 stays at 0", Seek::frameBack, 0, 0},
    {"back from the first frame after 0", Seek::frameBack, 16, 0},
    {"on from 0", Seek::frameForward, 0, 16},
    {"on from the last frame stays there, short of the end", Seek::frameForward, 114783, 114783},
    {"on to the last frame", Seek::frameForward, 114766, 114783},
    {"a clock sent back before 0: to 0", Seek::frameForward, -3000, 0},
};

// Frame n is at floor(n * 1000 / 60) ms: n = 3000, 3001 and 3002 give 50000, 50016 and 50033. The
// last frame is n = 6887 at 114783, because n = 6888 would land on the end at 114800, so a step on
// from 114783 stays put.
TEST(Controls, FrameStepsLandOnTheReplaysFrames)
{
    for (const SceneJumpCase& c : frameStepCases)
        EXPECT_EQ(seekTarget(c.seek, c.fromMs), c.targetMs) << c.why;
}

// Fixture for jumps and seeks that wait for a frame to carry them out. It resets the show state
// around each test and drains anything still pending.
class JumpKeys : public ::testing::Test {
protected:
    void SetUp() override { showState = ShowState{}; }
    void TearDown() override
    {
        // Taking any pending seek target here keeps a jump left by one test from reaching the next
        // test.
        std::int32_t ignored = 0;
        takeSeekTarget(0, ignored);
        releaseClock();
        setFirstFrameTime(0);
        showState = ShowState{};
    }

    // The frame path up to the frame's swap, with the timer at `timerMs`: the frame's show time.
    static std::int32_t frameAt(std::uint32_t timerMs)
    {
        // Holds the timer at the given reading and runs one clock step, so a test sets each
        // frame's moment exactly.
        holdClockAt(timerMs);
        return std::int32_t(advanceShowClock());
    }
};

TEST_F(JumpKeys, RightSetsSkipForwardAndTheNextFrameMovesTheStartTime10SecondsEarlier)
{
    // The start time is 1000, so the frame at 31000 is at show time 30000.
    frameAt(1000);
    frameAt(31000);
    applyControl(controlForSpecialKey(GLUT_KEY_RIGHT));
    EXPECT_EQ(showState.skipForward, 1);
    EXPECT_EQ(showState.startTime, 1000u) << "the key only asks; the frame moves the start time";
    std::int32_t targetMs = 0;
    EXPECT_FALSE(takeSeekTarget(30000, targetMs)) << "no jump before the frame that carries it out";

    // This frame returns its time measured before the jump, 31500 - 1000 = 30500, and then moves
    // the start to 1000 - 10000, which wraps.
    EXPECT_EQ(frameAt(31500), 30500) << "the frame that applies the jump was measured before it";
    EXPECT_EQ(showState.skipForward, 0);
    EXPECT_EQ(showState.startTime, 1000u - 10000u);
    EXPECT_EQ(showState.scene, 2);
    ASSERT_TRUE(takeSeekTarget(30500, targetMs));
    // The target is where the clock now stands: 31500 - (1000 - 10000) = 40500, which is 15500 ms
    // into scene 2.
    EXPECT_EQ(targetMs, 40500) << "the next frame's moment";
    EXPECT_FALSE(takeSeekTarget(30500, targetMs)) << "one key, one jump";
    EXPECT_EQ(frameAt(31500), 40500);
    EXPECT_EQ(showState.scene, 2);
    EXPECT_EQ(showState.sceneTime, 15500.0);
}

TEST_F(JumpKeys, LeftSetsSkipBackAndTheNextFrameMovesTheStartTime10SecondsLater)
{
    // Starting 50 s in with the timer at 7000 puts the start time at 7000 - 50000, wrapped. The
    // frame at 8000 is then at show time 51000.
    setFirstFrameTime(50000);
    frameAt(7000);
    applyControl(controlForSpecialKey(GLUT_KEY_LEFT));
    EXPECT_EQ(showState.skipBack, 1);
    EXPECT_EQ(frameAt(8000), 51000);
    EXPECT_EQ(showState.skipBack, 0);
    EXPECT_EQ(showState.startTime, 7000u - 50000u + 10000u);
    std::int32_t targetMs = 0;
    ASSERT_TRUE(takeSeekTarget(51000, targetMs));
    // The start is now 10000 ms later, so the same reading of 8000 stands at 51000 - 10000 =
    // 41000, still in scene 2.
    EXPECT_EQ(targetMs, 41000);
    EXPECT_EQ(frameAt(8000), 41000);
    EXPECT_EQ(showState.scene, 2);
}

TEST_F(JumpKeys, LeftInTheFirst10SecondsHoldsTheSceneUntilTheClockCatchesUp)
{
    // The start is 100000, so the frame at 103000 is at 3000 ms and the back jump moves the start
    // to 110000.
    frameAt(100000);
    frameAt(103000);
    jumpBack();
    EXPECT_EQ(frameAt(103000), 3000);
    EXPECT_EQ(showState.startTime, 110000u);
    std::int32_t targetMs = 0;
    ASSERT_TRUE(takeSeekTarget(3000, targetMs));
    EXPECT_EQ(targetMs, -7000) << "the clock now stands 7 s before the show's start";

    // The elapsed time is negative: scene and scene time stay as the frame before left them.
    EXPECT_EQ(frameAt(105000), -5000);
    EXPECT_EQ(showState.scene, 1);
    EXPECT_EQ(showState.sceneTime, 3000.0);
    // At reading 110000, elapsed is 0 again, so the schedule resumes at scene 1's first ms.
    EXPECT_EQ(frameAt(110000), 0) << "the clock catches up and the show plays from its start";
    EXPECT_EQ(showState.sceneTime, 0.0);
}

TEST_F(JumpKeys, BothJumpsBeforeOneFrameCancelOut)
{
    // One forward and one back press before the same frame leave the start at 0 and both flags
    // cleared.
    frameAt(0);
    jumpForward();
    jumpBack();
    frameAt(2000);
    EXPECT_EQ(showState.startTime, 0u);
    EXPECT_EQ(showState.skipForward, 0);
    EXPECT_EQ(showState.skipBack, 0);
}

// Presses that come before one clock step takes the flags: each still moves the show 10 s. The
// flags move the clock by one step each; the presses beyond them are added when the jump is
// carried out.
struct PressesCase {
    // Presses in the order they are made. Each forward calls jumpForward and each other press
    // calls jumpBack.
    std::vector<Control> presses;
    std::int32_t targetMs; // from a step at 50 s, the clock then 0.5 s on
};

// The step at 50 s applies at most one flag each way. The target is the clock at 50500 plus 10000
// for each forward press minus 10000 for each back press: +2 gives 70500, -6 gives 50500 - 60000 =
// -9500, and twenty forward presses go no further than showEndMs.
const PressesCase pressesCases[] = {
    {{Control::forward, Control::forward}, 70500},
    {{Control::forward, Control::forward, Control::forward}, 80500},
    {{Control::back, Control::back}, 30500},
    {{Control::forward, Control::forward, Control::back}, 60500},
    {{Control::back, Control::forward, Control::back, Control::back}, 30500},
    {{Control::back, Control::back, Control::back, Control::back, Control::back, Control::back}, -9500},
    {std::vector<Control>(20, Control::forward), showEndMs},
};

// The show state is reset for each case, so frameAt(0) starts the clock afresh with its start at
// 0.
TEST_F(JumpKeys, EveryPressBeforeOneClockStepMovesTheShow10Seconds)
{
    for (const PressesCase& c : pressesCases) {
        SCOPED_TRACE(::testing::PrintToString(c.presses.size()) + " presses, to " + std::to_string(c.targetMs));
        showState = ShowState{};
        frameAt(0);
        frameAt(50000);
        for (Control press : c.presses)
            press == Control::forward ? jumpForward() : jumpBack();
        // This step takes the flags. The clock is then moved to 50500 before the target is taken,
        // so the target is measured from that later reading.
        frameAt(50000);
        holdClockAt(50500);
        std::int32_t targetMs = 0;
        ASSERT_TRUE(takeSeekTarget(50000, targetMs));
        EXPECT_EQ(targetMs, c.targetMs);
        EXPECT_FALSE(takeSeekTarget(50000, targetMs)) << "the presses were all taken by the one jump";
    }
}

TEST_F(JumpKeys, SceneJumpsLandWhereTheFrameThatCarriesThemOutStands)
{
    frameAt(0);
    // A scene seek only records the kind of jump. Its target is worked out from the frame's time
    // when it is taken: 43000 lies in scene 3, so the next scene starts at 67000.
    seek(Seek::nextScene);
    EXPECT_EQ(showState.startTime, 0u) << "no request flag of the clock's is set for a scene jump";
    std::int32_t targetMs = 0;
    ASSERT_TRUE(takeSeekTarget(frameAt(43000), targetMs));
    EXPECT_EQ(targetMs, 67000);
    seek(Seek::start);
    ASSERT_TRUE(takeSeekTarget(frameAt(44000), targetMs));
    EXPECT_EQ(targetMs, 0);
}

// A seek to a time (a seek bar's drag sends many before one clock step): the last one is carried
// out, after the step, and takes any 10 s jump waiting with it.
TEST_F(JumpKeys, TheLastSeekBeforeAClockStepIsCarriedOutAndTakesWaitingJumpsWithIt)
{
    // The forward flag set here is applied by the step at 1000, which moves the start. The seeks
    // to 50000 and 61000 wait, and only the last one counts.
    frameAt(0);
    jumpForward();
    seekTo(50000);
    seekTo(61000);
    EXPECT_EQ(frameAt(1000), 1000) << "the step applies the skip flag";
    std::int32_t targetMs = 0;
    ASSERT_TRUE(takeSeekTarget(1000, targetMs));
    EXPECT_EQ(targetMs, 61000) << "the last seek, not the jump's 11 s";
    EXPECT_FALSE(takeSeekTarget(1000, targetMs)) << "the jump went with the seek";
}

TEST_F(JumpKeys, FrameStepsWaitForTheFrameThatCarriesThemOutAndDoNothingWhilePlaying)
{
    // Frame steps work only while paused, and this setup leaves the show playing.
    initControls(false, 640, 360, false);
    frameAt(0);
    // A step while playing asks for no redraw and, as the next check shows, leaves no target
    // waiting.
    const WindowChanges playing = applyControl(Control::stepForward);
    EXPECT_FALSE(playing.redisplay) << "a step while playing";
    std::int32_t targetMs = 0;
    EXPECT_FALSE(takeSeekTarget(frameAt(20000), targetMs)) << "a step while playing was kept for later";

    // Calling seek directly bypasses the playing check. From 20000, which is frame 1200, the frame
    // before is 1199 at floor(1199000 / 60) = 19983.
    seek(Seek::frameBack);
    EXPECT_EQ(showState.startTime, 0u) << "no request flag of the clock's is set for a step";
    ASSERT_TRUE(takeSeekTarget(frameAt(20000), targetMs));
    EXPECT_EQ(targetMs, 19983);
}

// What the controls hand the window: the window carries it out, the controls call no GLUT.
TEST(ControlsToWindow, FullScreenTogglesAndTheWindowPlacedOnlyAfterTheRestoredWindowArrives)
{
    // Starting in full screen, the first toggle leaves it. The window is placed only at the resize
    // that follows, and only once.
    initControls(true, 1280, 720, false);
    EXPECT_EQ(windowResized().redisplay, false) << "a reshape with nothing pending changes nothing";

    const WindowChanges out = applyControl(Control::toggleFullScreen);
    EXPECT_EQ(out.screen, WindowChanges::Screen::leaveFullScreen);
    EXPECT_TRUE(out.redisplay);
    EXPECT_FALSE(out.place) << "not while GLUT may still be leaving full screen";
    EXPECT_TRUE(windowResized().redisplay) << "the restored window has come: a frame to place it after";
    EXPECT_FALSE(windowResized().redisplay) << "one placement per toggle";

    const WindowChanges in = applyControl(Control::toggleFullScreen);
    EXPECT_EQ(in.screen, WindowChanges::Screen::enterFullScreen);
    EXPECT_FALSE(windowResized().redisplay) << "full screen again: no window to place";

    // Quit and none both leave the screen mode unchanged, and none asks for nothing at all.
    const WindowChanges quit = applyControl(Control::quit);
    EXPECT_TRUE(quit.quit);
    EXPECT_EQ(quit.screen, WindowChanges::Screen::unchanged);
    const WindowChanges none = applyControl(Control::none);
    EXPECT_FALSE(none.quit || none.redisplay || none.place);
    EXPECT_EQ(none.screen, WindowChanges::Screen::unchanged);
    // Leaves the controls windowed so later tests don't start from full screen.
    initControls(false, 1280, 720, false);
}

// The inputs of a status line and the exact text it must produce.
struct StatusCase {
    bool paused;
    std::int32_t showTimeMs;
    bool loop;
    bool mentionLoopOff;
    const char* text;
};

// The time is mm:ss.mmm out of the show's length of 114800 ms, shown as 01:54.800. For example,
// 103250 is 01:43.250. A negative time gets a leading minus, "loop on" is added whenever loop is
// set, and "loop off" only when asked to mention it.
const StatusCase statusCases[] = {
    {true, 103250, false, false, "paused 01:43.250 / 01:54.800"},
    {false, 0, false, false, "playing 00:00.000 / 01:54.800"},
    {false, 25000, true, false, "playing 00:25.000 / 01:54.800  loop on"},
    {true, 59999, false, true, "paused 00:59.999 / 01:54.800  loop off"},
    {false, -7000, false, false, "playing -00:07.000 / 01:54.800"},
};

// The volume and mute inputs of a status line and the text that must follow the time.
struct SoundStatusCase {
    int volumePercent;
    bool muted;
    bool mentionVolume;
    const char* text;
};

// The volume is shown when it is below 100 or when mentionVolume is set. Muted replaces the volume
// with "muted" in either case.
const SoundStatusCase soundStatusCases[] = {
    {100, false, false, "paused 00:10.000 / 01:54.800"},
    {100, false, true, "paused 00:10.000 / 01:54.800  volume 100 %"},
    {70, false, false, "paused 00:10.000 / 01:54.800  volume 70 %"},
    {0, false, true, "paused 00:10.000 / 01:54.800  volume 0 %"},
    {70, true, false, "paused 00:10.000 / 01:54.800  muted"},
    {100, true, true, "paused 00:10.000 / 01:54.800  muted"},
};

TEST(StatusLine, SaysTheVolumeWhenItIsNotFullOrAKeyChangedIt)
{
    // Every row uses the same paused line at 10000 ms with loop off, so only the sound part
    // differs.
    for (const SoundStatusCase& c : soundStatusCases)
        EXPECT_EQ(formatStatusLine(true, 10000, false, false, c.volumePercent, c.muted, c.mentionVolume), c.text);
}

// Steps of 10 % within 0 to 100; the level sent is the cube of the share, so two steps down from
// full are about -6 dB (20 log10(0.8^3) = -5.8), and 0 % or muted is silence.
TEST(Volume, StepsStayWithinRangeAndLevelsFollowACubicCurve)
{
    // Down subtracts 10 and stops at 0, and up adds 10 and stops at 100. 35 goes to 25 rather than
    // being rounded to a multiple of ten, and 95 goes up to 100.
    const std::tuple<Control, int, int> steps[] = {
        {Control::volumeDown, 100, 90}, {Control::volumeDown, 10, 0}, {Control::volumeDown, 0, 0},
        {Control::volumeDown, 35, 25},  {Control::volumeUp, 90, 100}, {Control::volumeUp, 100, 100},
        {Control::volumeUp, 95, 100},   {Control::volumeUp, 0, 10},
    };
    for (const auto& [control, from, to] : steps)
        EXPECT_EQ(steppedVolume(control, from), to) << from;
    // The level is the share cubed, times 1000: 80 % gives 0.8^3 = 0.512, so 512, and 10 % gives
    // 0.001, so 1. Muted gives 0 whatever the percentage.
    const std::tuple<int, bool, int> levels[] = {
        {100, false, 1000}, {80, false, 512}, {50, false, 125}, {10, false, 1}, {0, false, 0}, {100, true, 0},
    };
    for (const auto& [percent, muted, level] : levels)
        EXPECT_EQ(volumeLevel(percent, muted), level) << percent << (muted ? " muted" : "");
}

TEST(StatusLine, SaysTheStateTheShowTimeAndTheLoop)
{
    for (const StatusCase& c : statusCases)
        EXPECT_EQ(formatStatusLine(c.paused, c.showTimeMs, c.loop, c.mentionLoopOff), c.text);
}

TEST(ShowOptionsLoop, LoopIsOffUnlessAskedFor)
{
    ShowOptions options;
    std::string error;
    // The options object is reused across calls, so a loop left over from an earlier parse would
    // show up in the next check.
    ASSERT_TRUE(parseShowOptions({"--window"}, options, error));
    EXPECT_FALSE(options.loop) << "the specified ending stays the default";
    ASSERT_TRUE(parseShowOptions({"--loop", "--at", "100"}, options, error)) << error;
    EXPECT_TRUE(options.loop);
    // --at takes seconds and stores milliseconds, so 100 becomes 100000.
    EXPECT_EQ(options.shared.atMs, 100000u);
    EXPECT_FALSE(parseShowOptions({"--loop=yes"}, options, error));
    EXPECT_EQ(error, "unknown option --loop=yes");
}

TEST(ShowOptionsLoop, HelpListsTheKeys)
{
    // The help text must name every key and option listed here, so a new binding missing from the
    // help fails this test.
    const std::string help = showHelp("iroiro");
    for (const char* key : {"Space", "Right / Left", "Page Down / Up", "Home", ". / ,", "9 / 0", "--volume", "--shots", "--aspect", "F11", "--loop", "Escape"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

// An aspect's text, whether parseAspect takes it, the name it is given back, and the box it gets
// in a window of the given size.
struct AspectCase {
    const char* text;
    bool accepted;
    const char* name;
    int width, height;        // a window
    PictureBox box;           // where the picture goes in it
};

// The box is the largest one of that ratio, centred in the window. 4:3 in 1280x720 is 960 wide, so
// x = (1280 - 960) / 2 = 160. 21:9 at 1280 wide is 548.57 high, given as 549, with y = (720 - 549)
// / 2 = 85.5, given as 85. 10000:1 is at least 1 pixel high. A zero, a missing part, a slash, a
// ratio over 10000, a capital letter and empty text are refused.
const AspectCase aspectCases[] = {
    {"stretch", true, "stretch", 1280, 720, {0, 0, 1280, 720}},
    {"square", true, "square", 1280, 720, {280, 0, 720, 720}},
    {"square", true, "square", 600, 1000, {0, 200, 600, 600}},
    {"4:3", true, "4:3", 1280, 720, {160, 0, 960, 720}},
    {"16:9", true, "16:9", 1280, 720, {0, 0, 1280, 720}},
    {"21:9", true, "21:9", 1280, 720, {0, 85, 1280, 549}},
    {"16:9", true, "16:9", 1, 1, {0, 0, 1, 1}},
    {"10000:1", true, "10000:1", 640, 360, {0, 179, 640, 1}},
    {"0:1", false, "", 0, 0, {}},
    {"16:", false, "", 0, 0, {}},
    {"16/9", false, "", 0, 0, {}},
    {"10001:1", false, "", 0, 0, {}},
    {"Square", false, "", 0, 0, {}},
    {"", false, "", 0, 0, {}},
};

TEST(Aspect, ParsedAndBoxedInTheLargestCentredBox)
{
    for (const AspectCase& c : aspectCases) {
        PictureAspect aspect;
        EXPECT_EQ(parseAspect(c.text, aspect), c.accepted) << c.text;
        if (!c.accepted)
            continue;
        EXPECT_EQ(aspectName(aspect), c.name);
        const PictureBox box = pictureBox(aspect, c.width, c.height);
        EXPECT_EQ(box.x, c.box.x) << c.text;
        EXPECT_EQ(box.y, c.box.y) << c.text;
        EXPECT_EQ(box.width, c.box.width) << c.text;
        EXPECT_EQ(box.height, c.box.height) << c.text;
    }
    // Cycling goes from a given ratio to stretch and then to square.
    PictureAspect aspect;
    ASSERT_TRUE(parseAspect("4:3", aspect));
    EXPECT_EQ(aspectName(nextAspect(aspect)), "stretch") << "a from a given shape goes to stretch";
    EXPECT_EQ(aspectName(nextAspect(nextAspect(aspect))), "square");
}

// Where a window goes: centred with its frame in the area, each side shrunk to fit.
struct PlacementCase {
    // A screen area, a window frame, the wanted inside size, and where the window must go.
    const char* why;
    ScreenArea area;
    FrameExtents frame;
    int width, height;
    WindowPlacement expected;
};

// A size that fits is centred: (1920 - 1280) / 2 = 320. With a frame adding 16 across and 39 down,
// the inside is cut to 1280 - 16 = 1264, and y = (984 - 759) / 2 = 112.5 gives 112. An offset area
// adds its corner: 40 + (1240 - 640) / 2 = 340. A frame wider than the area leaves a 1x1 inside.
const PlacementCase placementCases[] = {
    {"fits: centred", {0, 0, 1920, 1080}, {}, 1280, 720, {320, 180, 1280, 720}},
    {"exactly as wide as the screen: at its left edge", {0, 0, 1280, 1024}, {}, 1280, 720, {0, 152, 1280, 720}},
    {"wider and taller than the screen: shrunk to it", {0, 0, 1024, 600}, {}, 1280, 720, {0, 0, 1024, 600}},
    {"a frame: the framed window centred, the inside shrunk by the frame",
     {0, 0, 1280, 984}, {8, 31, 8, 8}, 1280, 720, {0, 112, 1264, 720}},
    {"a work area off the screen's corner (a taskbar at the top or left)",
     {40, 30, 1240, 994}, {}, 640, 360, {340, 347, 640, 360}},
    {"a frame wider than the area: one pixel inside", {0, 0, 10, 10}, {8, 8, 8, 8}, 640, 360, {0, 0, 1, 1}},
};

TEST(WindowPlacement, CentredOnTheAreaWithItsFrameAndShrunkToFit)
{
    for (const PlacementCase& c : placementCases) {
        // The fields are compared as one vector, so a failure prints all four values side by side.
        const WindowPlacement p = centredWindow(c.area, c.frame, c.width, c.height);
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.why;
    }
}

} // namespace

// A path in a message or on the status line stays one line: control characters as escapes on
// standard error, as '?' in the bitmap font, whose Latin-1 letters are drawn as themselves.
TEST(StatusLineText, APathStaysOneLineAndItsLettersAreDrawnAsThemselves)
{
    // Text as given, as it must be printed to standard error, and as the bitmap font must draw it.
    struct TextCase {
        std::string text;
        std::string printable; // standard error's
        std::string drawn;     // the bitmap font's bytes
    };
    // Control characters become C-style escapes on standard error and '?' when drawn. A two-byte
    // UTF-8 Latin-1 letter is drawn as its single byte. A sequence beyond Latin-1 is drawn as one
    // '?', and each byte that isn't UTF-8 as '?'. Standard error keeps all non-control bytes as
    // they are.
    const TextCase cases[] = {
        {"shots/iroiro.png", "shots/iroiro.png", "shots/iroiro.png"},
        {"a\nb\tc\x1b", "a\\nb\\tc\\x1b", "a?b?c?"},
        {"m\xc3\xbc" "de", "m\xc3\xbc" "de", "m\xfc" "de"},        // ü: one Latin-1 letter, not "Ã¼"
        {"\xe2\x82\xac \xf0\x9f\x8e\xb5", "\xe2\x82\xac \xf0\x9f\x8e\xb5", "? ?"}, // beyond Latin-1
        {"\xc3(\xff", "\xc3(\xff", "?(?"},                          // no UTF-8
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(printableText(c.text), c.printable);
        EXPECT_EQ(bitmapFontText(c.text), c.drawn);
    }
}
