// The show clock and the scene schedule: boundaries, the timer's wrap, jumps and odd elapsed times.
#include "app/frame.h"
#include "app/run.h"
#include "app/show_clock.h"
#include "app/show_state.h"
#include "platform/timer.h"

#include <gtest/gtest.h>
#include <cstdint>

namespace {

// Fixture for the clock tests: each test begins with a fresh show state and leaves no held timer
// reading or first-frame offset behind for the next test.
class ShowClock : public ::testing::Test {
protected:
    // A default ShowState has scene 0 and an unstarted clock, so the first advanceShowClock in a
    // test starts the clock again.
    void SetUp() override { showState = ShowState{}; }
    // Undoes holdClockAt and setFirstFrameTime so a later test reads the timer the ordinary way
    // and starts its show at 0.
    void TearDown() override
    {
        releaseClock();
        setFirstFrameTime(0);
    }
};

// One row of the schedule table: an elapsed show time in ms, the scene it must fall in, and the
// time since that scene began.
struct ScheduleCase {
    const char* why;
    int elapsedMs;
    int scene;
    double sceneTime;
};

// Scenes begin at 0, 25000, 42000, 67000 and 92000 ms and the show ends at 114800, so the scenes
// last 25000, 17000, 25000, 25000 and 22800 ms. For example, 43500 lies 1500 ms into scene 3, even
// when no frame landed at its 42000 start.
constexpr ScheduleCase scheduleCases[] = {
    {"first frame starts scene 1", 0, 1, 0},
    {"last ms of scene 1", 24999, 1, 24999},
    {"scene 2 starts at 25000", 25000, 2, 0},
    {"last ms of scene 2", 41999, 2, 16999},
    {"scene 3 starts at 42000", 42000, 3, 0},
    {"late frame skips into scene 3", 43500, 3, 1500},
    {"last ms of scene 3", 66999, 3, 24999},
    {"scene 4 starts at 67000", 67000, 4, 0},
    {"last ms of scene 4", 91999, 4, 24999},
    {"scene 5 starts at 92000", 92000, 5, 0},
    {"last ms of the show", 114799, 5, 22799},
};

TEST_F(ShowClock, ScheduleBoundariesGiveSceneAndSceneTime)
{
    for (const ScheduleCase& c : scheduleCases) {
        updateSchedule(c.elapsedMs);
        EXPECT_EQ(showState.scene, c.scene) << c.why;
        EXPECT_EQ(showState.sceneTime, c.sceneTime) << c.why;
    }
}

// The 114799 update first leaves scene time at 22799, so the test can show that the end of the
// show sets scene 6 without touching scene time, at the exact end and well after it.
TEST_F(ShowClock, EndOfShowSetsScene6AndKeepsSceneTime)
{
    updateSchedule(114799);
    for (int elapsed : {114800, 200000}) {
        updateSchedule(elapsed);
        EXPECT_EQ(showState.scene, 6);
        EXPECT_EQ(showState.sceneTime, 22799.0) << "scene time must be left as it was";
    }
}

// 30000 ms is 5000 ms into scene 2 (which starts at 25000). An update with -1 must keep both
// values.
TEST_F(ShowClock, NegativeElapsedTimeChangesNothing)
{
    updateSchedule(30000);
    updateSchedule(-1);
    EXPECT_EQ(showState.scene, 2);
    EXPECT_EQ(showState.sceneTime, 5000.0);
}

TEST_F(ShowClock, SceneIsZeroBeforeTheFirstUpdate)
{
    EXPECT_EQ(showState.scene, 0);
}

TEST_F(ShowClock, FirstFrameStartsTheClockAtZero)
{
    // The first frame records the held reading as the start time and reports 0. A reading 25000 ms
    // later is then elapsed 25000, the first ms of scene 2.
    holdClockAt(123456);
    EXPECT_EQ(advanceShowClock(), 0u);
    EXPECT_TRUE(showState.clockStarted);
    EXPECT_EQ(showState.startTime, 123456u);
    EXPECT_EQ(showState.scene, 1);
    holdClockAt(123456 + 25000);
    EXPECT_EQ(advanceShowClock(), 25000u);
    EXPECT_EQ(showState.scene, 2);
}

TEST_F(ShowClock, ClockStartedPartWayShowsThatTimeOnTheFirstFrameAndRunsOnFromIt)
{
    // Starting at 100 s with the timer reading 5000 puts the start time at 5000 - 100000, which
    // wraps in 32 bits. The next subtraction wraps back, giving elapsed 100000, which is 8000 ms
    // into scene 5 (start 92000).
    setFirstFrameTime(100000);
    holdClockAt(5000); // the start lies before the timer's zero: it wraps
    EXPECT_EQ(advanceShowClock(), 100000u);
    EXPECT_EQ(showState.startTime, 5000u - 100000u);
    EXPECT_EQ(showState.scene, 5);
    EXPECT_EQ(showState.sceneTime, 8000.0);
    holdClockAt(5000 + 14800);
    EXPECT_EQ(advanceShowClock(), 114800u);
    EXPECT_EQ(showState.scene, 6) << "the show ends 14.8 s after a start at 100 s";
}

TEST_F(ShowClock, ResetCarriedValuesStartsAFreshRun)
{
    // The start time and camera values are set by hand first, so the test can show that the reset
    // clears each of them and that the clock starts again at 0.
    holdClockAt(1000);
    advanceShowClock();
    showState.cameraShift = 1.5;
    showState.cameraX = 2.0f;
    showState.cameraEndX = 3.0f;
    showState.cameraTravel = 4.0;
    showState.tunnelDepth = -5.0f;
    resetCarriedValues();
    EXPECT_FALSE(showState.clockStarted);
    EXPECT_EQ(showState.scene, 0);
    EXPECT_EQ(showState.cameraShift, 0.0);
    EXPECT_EQ(showState.cameraX, 0.0f);
    EXPECT_EQ(showState.cameraEndX, 0.0f);
    EXPECT_EQ(showState.cameraTravel, 0.0);
    EXPECT_EQ(showState.tunnelDepth, 0.0f);
    holdClockAt(7000);
    EXPECT_EQ(advanceShowClock(), 0u) << "the next frame starts the clock again";
}

TEST_F(ShowClock, TimerWrapPast32BitsKeepsElapsedTime)
{
    // The start sits 4096 ms below the 32-bit limit, so adding 50000 wraps to a small reading.
    // Unsigned subtraction still yields 50000, which is 8000 ms into scene 3.
    holdClockAt(0xFFFFF000u);
    advanceShowClock();
    holdClockAt(0xFFFFF000u + 50000u); // wraps to a small reading
    EXPECT_EQ(advanceShowClock(), 50000u);
    EXPECT_EQ(showState.scene, 3);
    EXPECT_EQ(showState.sceneTime, 8000.0);
}

TEST_F(ShowClock, SkipForwardShowsFromTheNextFrame)
{
    // The frame at 2000 returns 1000, computed before it honours the flag. It then clears the flag
    // and moves the start 10000 ms earlier, so the next call at the same reading returns 2000 -
    // (1000 - 10000) = 11000.
    holdClockAt(1000);
    advanceShowClock();
    showState.skipForward = 1;
    holdClockAt(2000);
    EXPECT_EQ(advanceShowClock(), 1000u) << "the current frame was measured before the jump";
    EXPECT_EQ(showState.skipForward, 0);
    EXPECT_EQ(showState.startTime, 1000u - 10000u);
    EXPECT_EQ(advanceShowClock(), 11000u);
}

TEST_F(ShowClock, SkipBackPastTheStartFreezesUntilTheClockCatchesUp)
{
    // After the frame at 105000 the show is 5000 ms into scene 1. The back jump moves the start
    // from 100000 to 110000, so elapsed becomes 105000 - 110000, returned as a wrapped unsigned
    // value.
    holdClockAt(100000);
    advanceShowClock();
    holdClockAt(105000);
    advanceShowClock();
    showState.skipBack = 1;
    advanceShowClock();
    EXPECT_EQ(showState.skipBack, 0);
    EXPECT_EQ(showState.startTime, 110000u);
    // Elapsed is now -5000: scene and scene time stay as the last frame left them.
    EXPECT_EQ(advanceShowClock(), std::uint32_t(-5000));
    EXPECT_EQ(showState.scene, 1);
    EXPECT_EQ(showState.sceneTime, 5000.0);
}

TEST_F(ShowClock, OnlyAFlagOfExactlyOneRequestsAJump)
{
    // With the flag at 2 the frame neither moves the start time nor clears the flag.
    holdClockAt(0);
    advanceShowClock();
    showState.skipForward = 2;
    advanceShowClock();
    EXPECT_EQ(showState.startTime, 0u);
    EXPECT_EQ(showState.skipForward, 2);
}

TEST(ShowTimer, RealTimerAdvancesInMilliseconds)
{
    // The two readings are unsigned, so their difference stays correct even if the timer wraps
    // between them.
    const std::uint32_t first = readTimerMs();
    const std::uint32_t second = readTimerMs();
    EXPECT_LT(second - first, 1000u) << "two readings in a row differ by less than a second";
}

} // namespace
