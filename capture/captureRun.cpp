// One capture run's set-up and its step.
#include "capture/captureRun.h"

#include "demo/demoState.h"
#include "demo/timeline.h"
#include "render/cOglRenderer.h"
#include "render/frameReadback.h"
#include "resources/cResourceManger.h"
#include "scene/cScenegraph.h"

namespace capture {

// Fractional milliseconds from a steady clock, so sub-millisecond costs survive and wall-clock
// changes do not affect them.
double msSince(cClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(cClock::now() - start).count();
}

void prepareRun(cRun& run)
{
    // Services, clock and exit hook are installed before buildShow, so the show is built against
    // the run's scenegraph, renderer, input and fixed-step clock.
    qvr::getResourceManager().loadResourceList("Assets/Data/resources.dat");
    demo::setDemoServices({&qvr::getScenegraph(), &qvr::getRenderer(), &run.input});
    demo::setTimelineClock(&run.system);
    demo::setTimelineExit([](int) {});
    demo::buildShow();
    if (run.options.hud) {
        run.hud.build(qvr::getScenegraph(), qvr::getRenderer());
    }
    // The sink is made last and fixes its frame size from run.width and run.height, so the caller
    // must set them before this call.
    run.plan = planFrames(run.options);
    run.sink = makeFrameSink(run.options, run.width, run.height);
}

void closeReport(cRun& run)
{
    run.report.fromMs = run.options.fromMs;
    // The end comes from the plan rather than options.toMs, so the report shows the range actually
    // planned.
    run.report.toMs = run.plan.endMs;
    run.report.fps = run.options.fps;
}

bool runPlannedFrame(cRun& run, size_t k, cFrame& frame)
{
    const bool draw = run.plan.draw[k];
    // The clock stands 1000 ms ahead of demo time: a frame planned at 2500 ms sets it to 3500.
    run.system.setTimeMs(static_cast<uint32_t>(1000 + run.plan.timesMs[k]));
    run.system.updateFrameTime();
    // Services are swapped every frame: an undrawn frame still runs the timeline, but through the
    // null renderer, so no GL work is done.
    demo::setDemoServices({&qvr::getScenegraph(), draw ? &qvr::getRenderer() : &run.skipRenderer, &run.input});
    if (run.options.hud && draw) {
        run.hud.update(run.plan.timesMs[k], run.lastFrameMs);
    }
    // The profile measures only the frames the benchmark keeps.
    qvr::cRenderProfile profile;
    // The cast yields null when the renderer is not the GL one, and profiling is then skipped.
    auto* gl = dynamic_cast<qvr::cOglRenderer*>(&qvr::getRenderer());
    const bool profiled = draw && gl && run.options.profile && run.plan.keep[k];
    if (profiled) {
        gl->setProfile(&profile);
    }
    const auto start = cClock::now();
    demo::updateTimeline();
    if (profiled) {
        gl->setProfile(nullptr);
        // Samples are tagged with the start of the schedule segment that holds the frame's time.
        const int32_t segment = demo::segmentAt(run.plan.timesMs[k]).fromMs;
        for (const qvr::cProfileSample& p : profile.samples()) {
            run.report.profile.push_back({segment, p});
        }
    }
    // An undrawn frame stops here: no finish, no cost, no readback.
    if (!draw) {
        return true;
    }
    const auto finishStart = cClock::now();
    // finishGl waits for GL to complete, so frameMs includes the GPU's work, and finishMs is that
    // wait alone.
    qvr::finishGl();
    const double finishMs = msSince(finishStart);
    const double frameMs = msSince(start);
    run.lastFrameMs = frameMs;
    if (run.options.mode == eMode::kBenchmark && run.plan.keep[k]) {
        const auto engineStart = cClock::now();
        // The same scenegraph is drawn again through the null renderer; its time is the third
        // value of the benchmark row.
        run.skipRenderer.drawFrame(qvr::getScenegraph(), 0.0f);
        run.report.frames.push_back(
            {demo::segmentAt(run.plan.timesMs[k]).fromMs, frameMs, msSince(engineStart), finishMs});
    }
    // Frames the plan does not keep, and modes with no sink such as the benchmark, end before the
    // readback.
    if (!run.plan.keep[k] || !run.sink) {
        return true;
    }
    frame.width = run.width;
    frame.height = run.height;
    frame.demoMs = run.plan.timesMs[k];
    // The caller owns frame and passes the same one on every call; take receives it by const
    // reference.
    qvr::readFramebuffer(run.width, run.height, frame.rgb);
    return run.sink->take(frame);
}

} // namespace capture
