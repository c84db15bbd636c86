// quorvane-capture: the show rendered at a fixed time step, headless, to PNG frames, a video, one
// frame, a contact sheet, or as a benchmark.
#include "capture/captureRun.h"
#include "core/glWindow.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace capture;

// The handler only sets this flag, of the type the language lets a signal handler write; render
// checks it before each frame.
volatile std::sig_atomic_t gInterrupted = 0;

void onSignal(int)
{
    gInterrupted = 1;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "quorvane-capture: %s\n", message.c_str());
    // Every failure exits with status 2.
    return 2;
}

// A GL context without a display server (SDL's offscreen driver on EGL); under a display, a
// window there when the offscreen driver is not available.
bool openContext(int32_t width, int32_t height)
{
    if (std::getenv("SDL_VIDEODRIVER")) {
        // An SDL_VIDEODRIVER already set by the user is used as it is, with no offscreen attempt.
        return qvr::createGlWindow(width, height, "Quorvane capture", false);
    }
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    // DISPLAY is hidden only for the offscreen attempt and is restored afterwards, whatever the
    // outcome. The driver variable is removed, so a fallback window uses SDL's default choice.
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const bool offscreen = qvr::createGlWindow(width, height, "Quorvane capture", false);
    unsetenv("SDL_VIDEODRIVER");
    if (!savedDisplay.empty()) {
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    }
    // With no display to fall back on, the offscreen result is final.
    if (offscreen || savedDisplay.empty()) {
        return offscreen;
    }
    std::fprintf(stderr, "quorvane-capture: no offscreen GL; using a window on %s\n", savedDisplay.c_str());
    // The failed attempt is closed before the window is opened.
    qvr::closeVideo();
    return qvr::createGlWindow(width, height, "Quorvane capture", false);
}

// Frames done, rate and time left on one line of a terminal; nothing when standard error is not one.
class cProgress {
public:
    explicit cProgress(size_t total) : mTotal(total), mShown(isatty(STDERR_FILENO) != 0) {}
    void update(size_t done)
    {
        // The line is redrawn every fifth frame and on the last: with 12 frames, at 5, 10 and 12.
        if (!mShown || (done % 5 != 0 && done != mTotal)) {
            return;
        }
        const double seconds = msSince(mStart) / 1000.0;
        const double rate = seconds > 0.0 ? static_cast<double>(done) / seconds : 0.0;
        // With 100 frames done in 20 s the rate is 5 fps, so 50 frames left shows "0:10".
        const double left = rate > 0.0 ? static_cast<double>(mTotal - done) / rate : 0.0;
        const int width = 30;
        // Out of 30 cells; a total of 0 is replaced by 1, avoiding a division by zero. "%.*s"
        // prints that many '#' characters, and the blanks fill the rest.
        const int filled = static_cast<int>(width * done / (mTotal ? mTotal : 1));
        std::fprintf(stderr, "\r[%.*s%*s] %zu/%zu frames, %.1f fps, %d:%02d left ", filled,
                     "##############################", width - filled, "", done, mTotal, rate,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60);
        if (done == mTotal) {
            std::fprintf(stderr, "\n");
        }
    }

private:
    size_t mTotal;
    bool mShown;
    cClock::time_point mStart = cClock::now();
};

int render(cRun& run, cClock::time_point processStart)
{
    cFrame frame;
    cProgress progress(run.plan.timesMs.size());
    bool firstDrawn = false;
    for (size_t k = 0; k < run.plan.timesMs.size(); ++k) {
        // Aborting lets the sink remove what it had started, such as the video's partial file,
        // before the failure is reported.
        if (gInterrupted) {
            if (run.sink) {
                run.sink->abort();
            }
            return fail("interrupted; nothing written under the output's name");
        }
        if (!runPlannedFrame(run, k, frame)) {
            if (run.sink) {
                run.sink->abort();
            }
            return fail("could not write the frame at " + std::to_string(run.plan.timesMs[k]) + " ms");
        }
        if (!firstDrawn && run.plan.draw[k]) {
            firstDrawn = true;
            // Startup is measured from process start to the first drawn frame, so it includes
            // parsing, the context and prepareRun.
            run.report.startupMs = msSince(processStart);
        }
        progress.update(k + 1);
    }
    // finish runs only after every frame. It fails, for example, on an empty sheet or when ffmpeg
    // exits with a non-zero status.
    if (run.sink && !run.sink->finish()) {
        return fail("could not complete " + run.options.output);
    }
    return 0;
}

int writeReport(cRun& run)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kilobytes.
    run.report.peakRssKb = usage.ru_maxrss;
    closeReport(run);
    std::printf("%s%s", run.report.table().c_str(), run.report.profileTable().c_str());
    if (!run.options.jsonFile.empty()) {
        std::ofstream json(run.options.jsonFile);
        json << run.report.json();
        // The stream state is checked after writing, so it catches an open failure as well as a
        // failed write.
        if (!json) {
            return fail("could not write " + run.options.jsonFile);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto processStart = cClock::now();
    cRun run;
    std::string error;
    if (!parseCaptureOptions(std::vector<std::string>(argv + 1, argv + argc), run.options, error)) {
        return fail(error);
    }
    if (run.options.help) {
        std::printf("%s", captureUsage());
        return 0;
    }
    if (!checkCaptureEnvironment(run.options, error)) {
        return fail(error);
    }
    // This relies on checkCaptureEnvironment having made the output paths absolute, so they still
    // point to the same place after the change of directory.
    if (chdir(run.options.runDir.c_str()) != 0) {
        return fail("cannot enter " + run.options.runDir);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // With SIGPIPE ignored, a dead ffmpeg makes fwrite fail in the video sink instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Scale 2 gives 1600 × 1200.
    run.width = 800 * run.options.scale;
    run.height = 600 * run.options.scale;
    qvr::setGlApi(run.options.gl);
    // Failures stay quiet while contexts are tried, since a failed offscreen attempt may be
    // followed by a working window; lastGlFailure gives the message only if every attempt fails.
    qvr::setQuietGlFailures(true);
    if (!openContext(run.width, run.height)) {
        return fail((run.options.gl == qvr::eGlApi::kEs3
                         ? "no OpenGL ES 3.0 context (neither on SDL's offscreen driver nor on a display): "
                         : "no OpenGL context (neither SDL's offscreen driver nor a display): ") +
                    qvr::lastGlFailure());
    }
    qvr::setQuietGlFailures(false);
    prepareRun(run);
    const int status = render(run, processStart);
    if (status != 0) {
        return status;
    }
    // Only the benchmark prints and writes a report.
    return run.options.mode == eMode::kBenchmark ? writeReport(run) : 0;
}
