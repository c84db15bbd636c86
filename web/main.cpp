// The page's program: the show as the desktop program plays it, or, when the page asks for a
// frame (?at=MS) or a benchmark (?benchmark), the capture tool's run of it at the fixed step. A
// capture runs as many frames per browser frame as fit in a short budget, and ends each browser
// frame after one it drew, so the canvas shows what was drawn and the page stays responsive.
#include "capture/captureRun.h"
#include "core/glWindow.h"
#include "core/web/cSystemWrapperWeb.h"
#include "demo/music.h"
#include "demo/showProgram.h"
#include "demo/timeline.h"

#include <emscripten.h>

#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace capture;

//! Logic-only frames run back to back for at most this long in one browser frame.
constexpr double kBudgetMs = 25.0;

struct cPageCapture {
    cRun run;
    cFrame frame;
    size_t next = 0;
    cClock::time_point start = cClock::now();
    bool firstDrawn = false;
};

cPageCapture* gCapture = nullptr;

// Hands the page the run's outcome: its status and the text to show (the benchmark's table, or
// what went wrong).
void reportCapture(int status, const std::string& text)
{
    EM_ASM({
        if (Module.quorvaneCaptureDone) {
            Module.quorvaneCaptureDone($0, UTF8ToString($1));
        }
    }, status, text.c_str());
}

int failCapture(const std::string& message)
{
    std::fprintf(stderr, "quorvane: %s\n", message.c_str());
    reportCapture(2, message);
    return 2;
}

void finishCapture()
{
    cRun& run = gCapture->run;
    emscripten_cancel_main_loop();
    if (run.sink && !run.sink->finish()) {
        failCapture("could not complete " + run.options.output);
        return;
    }
    if (run.options.mode != eMode::kBenchmark) {
        reportCapture(0, run.options.output);
        return;
    }
    // The page's memory: the most its allocator ever took of the heap (the heap itself starts
    // at 256 MB and grows only past that).
    run.report.peakRssKb = static_cast<long>(mallinfo().usmblks / 1024);
    closeReport(run);
    reportCapture(0, run.report.table() + run.report.profileTable());
}

void captureFrames()
{
    cPageCapture& c = *gCapture;
    cRun& run = c.run;
    const auto budgetStart = cClock::now();
    while (c.next < run.plan.timesMs.size()) {
        const size_t k = c.next++;
        if (!runPlannedFrame(run, k, c.frame)) {
            emscripten_cancel_main_loop();
            failCapture("could not write the frame at " + std::to_string(run.plan.timesMs[k]) + " ms");
            return;
        }
        if (run.plan.draw[k]) {
            // Shown on the canvas: the frame asked for stays there.
            qvr::swapGlBuffers();
            if (!c.firstDrawn) {
                c.firstDrawn = true;
                run.report.startupMs = msSince(c.start);
            }
            return;
        }
        if (msSince(budgetStart) > kBudgetMs) {
            return;
        }
    }
    finishCapture();
}

int runCapture(const std::vector<std::string>& args)
{
    gCapture = new cPageCapture();
    cRun& run = gCapture->run;
    std::string error;
    if (!parseCaptureOptions(args, run.options, error) || !checkCaptureEnvironment(run.options, error)) {
        return failCapture(error);
    }
    if (chdir(run.options.runDir.c_str()) != 0) {
        return failCapture("cannot enter " + run.options.runDir);
    }
    qvr::setGlApi(qvr::eGlApi::kEs3);
    if (!qvr::createGlWindow(run.width, run.height, "Quorvane", false)) {
        return failCapture("no WebGL 2 context: " + qvr::lastGlFailure());
    }
    prepareRun(run);
    // The runtime lives on after main, for the browser's calls and the page's reading of the frame.
    qvr::getSystemWrapperWeb().handOverToBrowser(captureFrames);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--at" || arg == "--benchmark") {
            return runCapture(args);
        }
    }
    return demo::runShowProgram(argc, argv);
}

extern "C" EMSCRIPTEN_KEEPALIVE int quorvaneMusicPlaying()
{
    return demo::isMusicPlaying() ? 1 : 0;
}

// The two clocks at the last frame, for the page's tests: the demo clock, the music's position as
// the mixer reported it (-1 without music), whether the music led, and the largest gap between
// them at a frame where it did (all in ms).
extern "C" EMSCRIPTEN_KEEPALIVE double quorvaneClock(int which)
{
    const demo::cMusicClockReport& report = demo::musicClockReport();
    switch (which) {
    case 0:
        return report.demoMs;
    case 1:
        return report.musicMs;
    case 2:
        return report.leading ? 1.0 : 0.0;
    default:
        return report.largestGapMs;
    }
}

// Ends the show from the page (its drawing context was lost): the music stops and the window
// closes as at any other end.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvaneStop(int status)
{
    qvr::getSystemWrapper().exitProcess(status);
}
