// One capture run: the options, the frame plan, the fixed-step clock and the renderers, and the
// step that runs one planned frame. The capture tool runs the plan in one loop; the page runs it a
// few frames per browser frame.
#pragma once

#include "capture/benchmarkReport.h"
#include "capture/cSystemWrapperCapture.h"
#include "capture/captureOptions.h"
#include "capture/framePlan.h"
#include "capture/frameSinks.h"
#include "capture/hud.h"
#include "core/cInputSystemSDL.h"
#include "render/cNullRenderer.h"

#include <chrono>
#include <memory>

namespace capture {

using cClock = std::chrono::steady_clock;

//! Milliseconds since start.
double msSince(cClock::time_point start);

//! Keys that are never down: a capture plays the show untouched.
class cNoKeys : public qvr::cKeySource {
public:
    bool queryKey(qvr::eInputKey) override { return false; }
};

struct cRun {
    cCaptureOptions options;
    cFramePlan plan;
    cSystemWrapperCapture system;
    qvr::cNullRenderer skipRenderer;
    cNoKeys noKeys;
    qvr::cInputSystemSDL input{&noKeys};
    std::unique_ptr<cFrameSink> sink;
    cBenchmarkReport report;
    cHud hud;
    //! Cost of the last drawn frame, for the HUD; negative before the first.
    double lastFrameMs = -1.0;
    int32_t width = 800;
    int32_t height = 600;
};

//! After the context is open: the resource list, the show built on the run's clock (its end does
//! not end the process), the HUD when asked, the plan and the sink.
void prepareRun(cRun& run);

//! One frame of the show at its demo time: the clock steps there, the timeline runs (drawing
//! through the GL renderer or the null one), and a kept frame goes to the sink. false when the
//! sink could not take it.
bool runPlannedFrame(cRun& run, size_t k, cFrame& frame);

//! The benchmark's range and rate written into its report.
void closeReport(cRun& run);

} // namespace capture
