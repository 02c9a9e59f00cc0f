// The moments picture and music share, read at the real moment from the code that uses them: the
// frames the scenes draw on either side of each moment they time (traced in-process), and the
// times the soundtrack turns at. A scene or the soundtrack that typed a moment of its own would
// turn somewhere else, and these fail.
#include "trace/gl_recorder.h"

#include "app/frame.h"
#include "app/show_state.h"
#include "data/soundtrack.h"
#include "elements/light_ring.h"
#include "elements/solids.h"
#include "facts/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Any non-null quadric: the recorder never looks into it.
int quadricStandIn;

// The GL calls of the frame at `showTimeMs`, from a fresh run's state.
std::vector<std::string> frameCalls(ShowMs showTimeMs)
{
    showState = ShowState{};
    showState.quadric = reinterpret_cast<GLUquadric*>(&quadricStandIn);
    resetRingRadii();
    prepareSolids();
    updateSchedule(int(showTimeMs));
    recordedCalls().clear();
    renderFrame(showState.scene, unsigned(showTimeMs), showState.sceneTime);
    std::vector<std::string> calls = recordedCalls();
    showState = ShowState{};
    return calls;
}

long callsStartingWith(const std::vector<std::string>& calls, const std::string& start)
{
    return std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(start, 0) == 0; });
}

// Scene 1's fade: a black quad over the view, its opacity the colour's alpha.
constexpr const char* fadeColour = "glColor4f(0, 0, 0, ";
// Scene 5's white light: light 0's colours set once more, for the ripple surface.
constexpr const char* lightZeroColour = "glLightfv(16384, "; // GL_LIGHT0

} // namespace

TEST(TimelineInThePicture, SceneOneFadesFromTheTimelinesMomentToBlackAtTheCut)
{
    EXPECT_EQ(callsStartingWith(frameCalls(fadeToBlackMs - 1), fadeColour), 0) << "faded before its moment";
    const std::vector<std::string> atMoment = frameCalls(fadeToBlackMs);
    EXPECT_EQ(callsStartingWith(atMoment, fadeColour), 1) << "no fade from its moment on";
    EXPECT_NE(std::find(atMoment.begin(), atMoment.end(), "glColor4f(0, 0, 0, 0)"), atMoment.end())
        << "the fade starts clear at its moment";
    // Opaque exactly at the cut to scene 2, where the music has faded too: nearly so 1 ms before.
    const std::vector<std::string> last = frameCalls(sceneSpan(1).endMs - 1);
    const auto fade = std::find_if(last.begin(), last.end(), [](const std::string& c) { return c.rfind(fadeColour, 0) == 0; });
    ASSERT_NE(fade, last.end());
    EXPECT_NEAR(std::stod(fade->substr(std::string(fadeColour).size())),
                1.0 - 1.0 / double(sceneSpan(1).endMs - fadeToBlackMs), 1e-6);
}

TEST(TimelineInThePicture, SceneFiveTurnsTheLightWhiteAfterTheTimelinesMoment)
{
    const long before = callsStartingWith(frameCalls(whiteLightMs), lightZeroColour);
    const long after = callsStartingWith(frameCalls(whiteLightMs + 1), lightZeroColour);
    EXPECT_EQ(after - before, 3) << "light 0's specular, diffuse and ambient set white just after the moment";
    EXPECT_EQ(callsStartingWith(frameCalls(whiteLightMs - 1), lightZeroColour), before) << "white before its moment";
}

TEST(TimelineInTheMusic, TheSoundtrackTurnsWhereThePictureDoes)
{
    // The times the soundtrack's composition turns at (the opening's fade, the closing chord's
    // bloom), as it calls them, against the timeline's moments the frames above turn at.
    EXPECT_DOUBLE_EQ(openingFadeStart() * 1000.0, double(fadeToBlackMs));
    EXPECT_DOUBLE_EQ(whiteLightBloomStart() * 1000.0, double(whiteLightMs));
    // The moments that only the music times: its cues for them are the timeline's.
    const struct {
        VisualEventKind kind;
        ShowMs ms;
    } cues[] = {{VisualEventKind::reveal, revealMs}, {VisualEventKind::rushStart, rushStartMs},
                {VisualEventKind::rushEnd, rushEndMs}, {VisualEventKind::sphereVanishes, sphereGoneMs},
                {VisualEventKind::whiteLight, whiteLightMs}, {VisualEventKind::fadeToBlack, fadeToBlackMs}};
    for (const auto& cue : cues) {
        const auto event = std::find_if(std::begin(visualEvents), std::end(visualEvents),
                                        [&](const VisualEvent& e) { return e.kind == cue.kind; });
        ASSERT_NE(event, std::end(visualEvents));
        EXPECT_EQ(event->ms, cue.ms);
    }
}
