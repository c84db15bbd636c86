// The timeline: start-up, the segment table and the per-frame clock.
#include "demo/timeline.h"

#include "core/cFrameListenerRegistry.h"
#include "core/cInputSystemSDL.h"
#include "core/glWindow.h"
#include "demo/corridorScene.h"
#include "demo/demoState.h"
#include "demo/extrusionScene.h"
#include "demo/iceTreeScene.h"
#include "demo/music.h"
#include "demo/musicClock.h"
#include "demo/sceneToolkit.h"
#include "demo/sculptureScene.h"
#include "demo/stageTable.h"
#include "demo/snakeCityScene.h"
#include "demo/titleCityScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace demo {

namespace {

// These wrappers fix updateExtrusionScene's three arguments so that it fits the argument-less run
// pointer. The table names them by the call text.
void extrusionRain() { updateExtrusionScene(1, 0, 0); }
void extrusionRainCloud() { updateExtrusionScene(1, 0, 1); }
void extrusionAll() { updateExtrusionScene(1, 1, 1); }

// Pairs a function with its name as a string, which is what the trace callback receives.
#define QVR_OP(function) cTimelineOperation{#function, function}

// Each segment first hides the scenes that an earlier segment may have left visible, then runs its
// own update last, so the update's visibility settings are the ones drawn. In kTitle,
// hideTitleCityScene runs before updateTitleCityScene, which turns the same nodes on again.
const cTimelineOperation kCity[] = {QVR_OP(hideExtrusionScene), QVR_OP(updateSnakeCityScene)};
const cTimelineOperation kSculpture[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideExtrusionScene),
                                         QVR_OP(hideTitleCityScene), QVR_OP(updateSculptureScene)};
const cTimelineOperation kRain[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                    QVR_OP(hideSculptureScene),
                                    {"updateExtrusionScene(1, 0, 0)", extrusionRain}};
const cTimelineOperation kRainCloud[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                         QVR_OP(hideSculptureScene),
                                         {"updateExtrusionScene(1, 0, 1)", extrusionRainCloud}};
const cTimelineOperation kIce[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                   QVR_OP(hideSculptureScene), QVR_OP(hideExtrusionScene),
                                   QVR_OP(hideCorridorScene), QVR_OP(updateIceTreeScene)};
const cTimelineOperation kCorridor[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                        QVR_OP(hideSculptureScene), QVR_OP(hideExtrusionScene),
                                        QVR_OP(hideIceTreeScene), QVR_OP(updateCorridorScene)};
const cTimelineOperation kTubes[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                     QVR_OP(hideSculptureScene), QVR_OP(hideExtrusionScene),
                                     QVR_OP(hideIceTreeScene), QVR_OP(hideCorridorScene),
                                     {"updateExtrusionScene(1, 1, 1)", extrusionAll}};
const cTimelineOperation kTitle[] = {QVR_OP(hideSnakeCityScene), QVR_OP(hideTitleCityScene),
                                     QVR_OP(hideSculptureScene), QVR_OP(hideExtrusionScene),
                                     QVR_OP(hideIceTreeScene), QVR_OP(hideCorridorScene),
                                     QVR_OP(hideExtrusionScene), QVR_OP(updateTitleCityScene)};

#undef QVR_OP

// N is deduced from the array reference, so count always matches the array length.
template <size_t N>
constexpr cTimelineSegment segment(int32_t fromMs, const cTimelineOperation (&operations)[N])
{
    return {fromMs, operations, static_cast<int32_t>(N)};
}

// segmentAt relies on these start times increasing.
const cTimelineSegment kSegments[] = {
    segment(kSnakeCityStartMs, kCity), segment(kSculptureStartMs, kSculpture),
    segment(kRainStartMs, kRain),      segment(kRainCloudStartMs, kRainCloud),
    segment(kIceTreeStartMs, kIce),    segment(kCorridorStartMs, kCorridor),
    segment(kTubesStartMs, kTubes),    segment(kTitleCityStartMs, kTitle),
};
constexpr int32_t kSegmentCount = static_cast<int32_t>(sizeof kSegments / sizeof kSegments[0]);

// Frame times of the segment running now, for the debug lines.
struct cSegmentStatistics {
    // Identifies the segment the collected frame times belong to. A change of pointer starts a new
    // collection.
    const cTimelineSegment* segment = nullptr;
    std::vector<int32_t> frameMs;

    // The median is the element at size / 2 of the sorted copy, which is the upper middle for an
    // even count. For example, [16, 16, 17, 17, 40] prints median 17 and slowest 40.
    void print() const
    {
        if (!segment || frameMs.empty()) {
            return;
        }
        std::vector<int32_t> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        std::printf("segment from %d ms: %zu frames, median frame %d ms, slowest %d ms\n", segment->fromMs,
                    sorted.size(), sorted[sorted.size() / 2], sorted.back());
        std::fflush(stdout);
    }
};

// A single static instance holds the timeline's hooks and counters. exitFunction defaults to
// std::exit, and musicClock is made on first use.
struct cTimelineState {
    qvr::cSystemWrapper* system = nullptr;
    void (*exitFunction)(int) = std::exit;
    void (*trace)(const char*) = nullptr;
    bool debug = false;
    bool firstFrameSeen = false;
    int32_t frames = 0;
    cSegmentStatistics statistics;
    cMusicClock* musicClock = nullptr;
    cMusicClockReport musicReport;
};

cTimelineState& state()
{
    static cTimelineState current;
    return current;
}

// Uses the system wrapper given to setTimelineClock, or the global one when none was given.
qvr::cSystemWrapper& clock()
{
    return state().system ? *state().system : qvr::getSystemWrapper();
}

// The step of a frame where the music leads the clock; the music held, seated or let play as the
// step says.
void followMusic()
{
    cTimelineState& s = state();
    if (!s.musicClock) {
        s.musicClock = new cMusicClock(musicToleranceMs());
    }
    const cMusicReading music = readMusic();
    const cMusicStep step = s.musicClock->advance(demoTimeMs, demoFrameTimeMs, music);
    applyMusicStep(step);
    demoFrameTimeMs = step.stepMs;
    if (!step.frameTime || demoFrameTimeMs < kStallMs) {
        demoTimeMs += demoFrameTimeMs;
    }
    cMusicClockReport& report = s.musicReport;
    report.demoMs = demoTimeMs;
    report.musicMs = music.playing ? music.positionMs : -1.0;
    report.leading = !step.frameTime;
    if (report.leading) {
        report.largestGapMs = std::max(report.largestGapMs, std::fabs(report.musicMs - demoTimeMs));
    }
}

// On a stall, only the demo clock skips the frame. demoFrameTimeMs keeps its value, so a 12000 ms
// frame still advances the scene timers, whereas a 16 ms frame moves both.
void advanceClock()
{
    cTimelineState& s = state();
    demoFrameTimeMs = clock().getFrameTimeMs();
    // The first frame time runs from the system layer's start (question and start-up included).
    // It is dropped from the frame time as well as from the demo clock: the scenes' own clocks
    // and timers add demoFrameTimeMs, and a long wait at the question must not move them.
    if (!s.firstFrameSeen) {
        s.firstFrameSeen = true;
        demoFrameTimeMs = 0;
        if (s.debug) {
            std::printf("first frame at %u ms\n", clock().getTimeMs());
            std::fflush(stdout);
        }
        return;
    }
    if (clock().musicLeadsClock()) {
        followMusic();
        return;
    }
    if (demoFrameTimeMs < kStallMs) {
        demoTimeMs += demoFrameTimeMs;
    }
}

} // namespace

// count must point to writable storage; it receives the number of segments.
const cTimelineSegment* timelineSegments(int32_t* count)
{
    *count = kSegmentCount;
    return kSegments;
}

// The search runs from the last segment backwards and returns the first one that has started. Any
// time before the second segment's start, including times before the first segment's start, yields
// the first segment. For example, a time between kRainStartMs and kRainCloudStartMs gives kRain.
const cTimelineSegment& segmentAt(int32_t demoMs)
{
    for (int32_t i = kSegmentCount - 1; i > 0; --i) {
        if (demoMs >= kSegments[i].fromMs) {
            return kSegments[i];
        }
    }
    return kSegments[0];
}

// Order: the input listener, then the whole show built, then the music requested. In debug mode,
// the time of the music request is printed.
void initDemo()
{
    qvr::getFrameListenerRegistry().addListener(&qvr::getInputSystem());
    buildShow();
    startMusic("tideglass.mp3");
    if (state().debug) {
        std::printf("context: %s\n", qvr::glVersionString().c_str());
        std::printf("music requested at %u ms\n", clock().getTimeMs());
        std::fflush(stdout);
    }
}

// The stage table is set before the graph is prepared. Later builders find the shared cameras made
// by the first one and adjust their passes instead. The water-plane copy is dropped only after
// every builder has run.
void buildShow()
{
    // The renderer leaves triangles out of a draw only as the table of the show's modules allows.
    demoRenderer().setVertexStages(&vertexStageTable());
    buildSculptureScene();
    buildSnakeCityScene();
    buildExtrusionScene();
    buildTitleCityScene();
    buildIceTreeScene();
    buildCorridorScene();
    forgetWaterPlaneCopy();  // every scene has its water plane
    demoRenderer().prepareSceneGraph(demoScenegraph());
}

// The end of the show is checked before segmentAt, which keeps its precondition demoMs <
// kShowEndMs. If a replaced exit returns, the frame ends with nothing drawn. The scene operations
// run before leaveOutClearOverlays and the draw, so the visibility they set is what gets drawn. GL
// errors are reported after the draw.
void updateTimeline()
{
    cTimelineState& s = state();
    demoRenderer().clearFrame();
    advanceClock();
    if (demoTimeMs >= kShowEndMs) {
        if (s.debug) {
            s.statistics.print();
            std::printf("show ends at %u ms after %d frames\n", clock().getTimeMs(), s.frames);
            std::fflush(stdout);
        }
        s.exitFunction(0);
        return;
    }
    const cTimelineSegment& current = segmentAt(demoTimeMs);
    if (s.debug) {
        if (s.statistics.segment != &current) {
            s.statistics.print();
            s.statistics = {&current, {}};
        }
        s.statistics.frameMs.push_back(demoFrameTimeMs);
    }
    for (int32_t i = 0; i < current.count; ++i) {
        if (s.trace) {
            s.trace(current.operations[i].name);
        }
        current.operations[i].run();
    }
    leaveOutClearOverlays();
    demoRenderer().drawFrame(demoScenegraph(), 0.0f);
    ++s.frames;
    if (s.debug) {
        demoRenderer().reportGlErrors(demoTimeMs);
    }
}

// Passing null returns to the global system wrapper.
void setTimelineClock(qvr::cSystemWrapper* system)
{
    state().system = system;
}

// Passing null restores std::exit.
void setTimelineExit(void (*exitFunction)(int status))
{
    state().exitFunction = exitFunction ? exitFunction : std::exit;
}

// Passing null turns tracing off.
void setTimelineTrace(void (*trace)(const char* name))
{
    state().trace = trace;
}

void setTimelineDebug(bool on)
{
    state().debug = on;
}

// Only these three fields are reset. demoTimeMs, the music clock, its report and the hooks keep
// their values.
void resetTimeline()
{
    state().firstFrameSeen = false;
    state().frames = 0;
    state().statistics = cSegmentStatistics();
}

const cMusicClockReport& musicClockReport()
{
    return state().musicReport;
}

} // namespace demo
