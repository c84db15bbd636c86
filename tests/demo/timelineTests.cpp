// The timeline driven by a scripted frame time: the dropped first frame, stalls, every segment
// boundary with its calls in order, and the end of the show before drawing.
#include "tests/demo/demoWorld.h"

#include "demo/extrusionScene.h"
#include "demo/snakeCityScene.h"
#include "demo/timeline.h"

#include <gtest/gtest.h>

#include <map>

using namespace qvr;
using namespace demo;
using namespace demo::test;

namespace {

// A system wrapper whose frame time is whatever the test stores in next, and whose present and
// clear-colour calls do nothing, so each frame's length is scripted.
class cScriptedClock : public cSystemWrapper {
public:
    void present() override {}
    void setDefaultClearColor() override {}
    int32_t getFrameTimeMs() override { return next; }
    int32_t next = 33;
};

// A function-local static, so the captureless lambda given to setTimelineTrace can reach it; it
// collects operation names in call order.
std::vector<std::string>& trace()
{
    static std::vector<std::string> calls;
    return calls;
}

// -1 means no exit was requested; the exit hook stores the status here instead of ending the
// process.
int& exitStatus()
{
    static int status = -1;
    return status;
}

// The schedule as the show is cut: each segment's calls in order.
const std::map<int32_t, std::vector<std::string>> kExpectedCalls = {
    {0, {"hideExtrusionScene", "updateSnakeCityScene"}},
    {39000, {"hideSnakeCityScene", "hideExtrusionScene", "hideTitleCityScene", "updateSculptureScene"}},
    {54650, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "updateExtrusionScene(1, 0, 0)"}},
    {70260, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "updateExtrusionScene(1, 0, 1)"}},
    {86155, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "hideExtrusionScene",
             "hideCorridorScene", "updateIceTreeScene"}},
    {101491, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "hideExtrusionScene",
              "hideIceTreeScene", "updateCorridorScene"}},
    {132712, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "hideExtrusionScene",
              "hideIceTreeScene", "hideCorridorScene", "updateExtrusionScene(1, 1, 1)"}},
    {163924, {"hideSnakeCityScene", "hideTitleCityScene", "hideSculptureScene", "hideExtrusionScene",
              "hideIceTreeScene", "hideCorridorScene", "hideExtrusionScene", "updateTitleCityScene"}},
};

// Installs the scripted clock, trace and exit hooks before each test and sets them back to null
// afterwards, so no hook points at a clock that has gone away.
class Timeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        trace().clear();
        exitStatus() = -1;
        setTimelineClock(&clock);
        setTimelineTrace([](const char* name) { trace().push_back(name); });
        setTimelineExit([](int status) { exitStatus() = status; });
    }
    void TearDown() override
    {
        setTimelineClock(nullptr);
        setTimelineTrace(nullptr);
        setTimelineExit(nullptr);
    }

    // One frame of the given length; returns the calls it made.
    std::vector<std::string> frame(int32_t frameMs)
    {
        // Cleared first so the returned list holds only this frame's calls.
        trace().clear();
        clock.next = frameMs;
        updateTimeline();
        return trace();
    }

    cDemoWorld world;
    cScriptedClock clock;
};

} // namespace

// A 2500 ms first frame counts as nothing: time and frame time stay 0, yet the opening segment
// runs and one frame is drawn. A 9999 ms frame is counted, while a 10000 ms stall is only recorded
// in demoFrameTimeMs. The next 1 ms frame moves time on from 9999 to 10000.
TEST_F(Timeline, FirstFrameIsDroppedAndStallsAreNotCounted)
{
    EXPECT_EQ(frame(2500), kExpectedCalls.at(0));
    EXPECT_EQ(demoTimeMs, 0);
    EXPECT_EQ(demoFrameTimeMs, 0);
    // Even the dropped frame is drawn, ending with a clear after 9 post steps.
    EXPECT_EQ(world.renderer.framesDrawn, 1);
    EXPECT_EQ(world.renderer.log.back(), "clear");
    EXPECT_EQ(world.renderer.postSteps, 9);
    frame(9999);
    EXPECT_EQ(demoTimeMs, 9999);
    frame(10000);
    EXPECT_EQ(demoTimeMs, 9999);
    EXPECT_EQ(demoFrameTimeMs, 10000);
    frame(1);
    EXPECT_EQ(demoTimeMs, 10000);
}

// For each boundary, demoTimeMs is set 34 ms before it so that a 33 ms frame lands on fromMs - 1
// and runs the previous segment. A 1 ms frame then lands exactly on fromMs and runs the new one.
// For 39000: 38966 + 33 = 38999 runs the opening calls, and 39000 runs the sculpture calls.
TEST_F(Timeline, EveryBoundaryRunsItsSegmentInOrder)
{
    // Spends the dropped first frame, so the later frames add their full length.
    frame(2500);
    int32_t before = 0;
    for (const auto& [fromMs, calls] : kExpectedCalls) {
        if (fromMs > 0) {
            demoTimeMs = fromMs - 34;
            EXPECT_EQ(frame(33), kExpectedCalls.at(before)) << "at " << fromMs - 1;
            EXPECT_EQ(frame(1), calls) << "at " << fromMs;
            EXPECT_EQ(segmentAt(fromMs).fromMs, fromMs);
            EXPECT_EQ(segmentAt(fromMs - 1).fromMs, before);
        }
        before = fromMs;
    }
    // No boundary before the end may ask to exit.
    EXPECT_EQ(exitStatus(), -1);
}

// Samples one time inside each extrusion segment and checks which extrusion nodes are shown there.
// It then scans the whole table for extrusion calls.
TEST_F(Timeline, ExtrusionFlagsFollowTheSegments)
{
    const cExtrusionScene& s = extrusionScene();
    frame(2500);
    demoTimeMs = 60000;
    frame(33);
    EXPECT_TRUE(s.rain->getOwnVisible());
    EXPECT_FALSE(s.cloud->getOwnVisible());
    EXPECT_FALSE(s.tubes->getOwnVisible());
    demoTimeMs = 80000;
    frame(33);
    EXPECT_TRUE(s.cloud->getOwnVisible());
    EXPECT_FALSE(s.linkA->getOwnVisible());
    demoTimeMs = 140000;
    frame(33);
    EXPECT_TRUE(s.tubes->getOwnVisible());
    EXPECT_TRUE(s.linkA->getOwnVisible());
    EXPECT_TRUE(s.cloud->getOwnVisible());
    // The extrusion update is only ever called with these three flag sets.
    int32_t count = 0;
    const cTimelineSegment* segments = timelineSegments(&count);
    std::vector<std::string> extrusionCalls;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t k = 0; k < segments[i].count; ++k) {
            const std::string name = segments[i].operations[k].name;
            // rfind with position 0 only matches at the start, so this is a prefix test for the
            // call name.
            if (name.rfind("updateExtrusionScene", 0) == 0) {
                extrusionCalls.push_back(name);
            }
        }
    }
    EXPECT_EQ(extrusionCalls, (std::vector<std::string>{"updateExtrusionScene(1, 0, 0)",
                                                        "updateExtrusionScene(1, 0, 1)",
                                                        "updateExtrusionScene(1, 1, 1)"}));
}

// 183966 + 33 = 183999 still runs the title city segment. The next 1 ms frame reaches 184000 and
// makes no scene call, requests exit status 0 and draws no frame.
TEST_F(Timeline, TheShowEndsBeforeDrawingTheFrameThatReaches184000)
{
    frame(2500);
    demoTimeMs = 183966;
    EXPECT_EQ(frame(33), kExpectedCalls.at(163924));
    EXPECT_EQ(demoTimeMs, 183999);
    const int32_t drawn = world.renderer.framesDrawn;
    EXPECT_TRUE(frame(1).empty());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_EQ(world.renderer.framesDrawn, drawn);
}

// With no exit hook installed, the end of the show really ends the process with status 0. The
// threadsafe style runs the death test in a freshly started process.
TEST(TimelineDeathTest, TheEndOfTheShowExitsWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    cDemoWorld world;
    cScriptedClock clock;
    setTimelineClock(&clock);
    // This 5000 ms first frame is the dropped one, so the scripted 183999 below stays as set.
    clock.next = 5000;
    updateTimeline();
    demoTimeMs = 183999;
    clock.next = 1;
    EXPECT_EXIT(updateTimeline(), ::testing::ExitedWithCode(0), "");
    setTimelineClock(nullptr);
}

TEST(TimelineFirstFrame, ALongFirstFrameLeavesTheOpeningSceneWhereAShortOneDoes)
{
    // The snake city adds the frame time to its clock and its seed timers: after the same frames,
    // a first frame of 5000 ms (a slow answer to the question) leaves them where 0 ms does.
    struct cOpening {
        float clock;
        int32_t cityTimer, snakeTimer;
        cVec3f camera;
    };
    // Each run builds a fresh world, drops a first frame of firstMs, runs five 33 ms frames and
    // records the scene's clock, timers and camera position.
    auto run = [](int32_t firstMs) {
        cDemoWorld world;
        cScriptedClock clock;
        setTimelineClock(&clock);
        clock.next = firstMs;
        updateTimeline();
        clock.next = 33;
        for (int32_t i = 0; i < 5; ++i) {
            updateTimeline();
        }
        setTimelineClock(nullptr);
        const cSnakeCityScene& s = snakeCityScene();
        return cOpening{s.clock, s.cityMorph.timer, s.snakeMorph.timer, s.camera->getPosition()};
    };
    const cOpening slow = run(5000);
    const cOpening quick = run(0);
    // Five counted frames of 0.033 s; the slow first frame added nothing. The exact comparisons
    // that follow hold because both runs see the same counted frames.
    EXPECT_FLOAT_EQ(slow.clock, 5 * 0.033f);
    EXPECT_EQ(slow.clock, quick.clock);
    EXPECT_EQ(slow.cityTimer, quick.cityTimer);
    EXPECT_EQ(slow.snakeTimer, quick.snakeTimer);
    EXPECT_EQ(slow.camera.x, quick.camera.x);
    EXPECT_EQ(slow.camera.y, quick.camera.y);
    EXPECT_EQ(slow.camera.z, quick.camera.z);
}

// timelineSegments and kSchedule must match the expected map entry for entry. The map iterates its
// keys in ascending order, so index i pairs with the i-th start time and the i-th scene name.
TEST(Schedule, TheTimelineAndTheNamedTableAgree)
{
    int32_t count = 0;
    const cTimelineSegment* segments = timelineSegments(&count);
    ASSERT_EQ(count, kScheduleSize);
    ASSERT_EQ(static_cast<size_t>(count), kExpectedCalls.size());
    auto expected = kExpectedCalls.begin();
    const char* names[] = {"snake city", "sculpture", "extrusion", "extrusion",
                           "ice tree",   "corridor",  "extrusion", "title city"};
    for (int32_t i = 0; i < count; ++i, ++expected) {
        EXPECT_EQ(segments[i].fromMs, expected->first) << i;
        EXPECT_EQ(kSchedule[i].fromMs, expected->first) << i;
        EXPECT_STREQ(kSchedule[i].scene, names[i]) << i;
    }
    EXPECT_EQ(kShowEndMs, 184000);
}
