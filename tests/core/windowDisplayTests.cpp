// The application shell in a real window under Xvfb: the fullscreen question answered with
// xdotool, frames, Escape and the close button, and a run without any display.
#include "tests/support/childProcess.h"
#include "tests/support/testSupport.h"
#include "tests/support/xSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>


using qvr::test::cScratchDir;
using qvr::test::readFile;
using qvr::test::shell;
using namespace std::chrono_literals;

namespace {

using cClock = std::chrono::steady_clock;

// The shell probe as a child process, its output in a scratch directory.
class cProbeRun {
public:
    // mDir is declared before mChild, so it already exists when this initializer asks it for the
    // out and err paths. withDisplay decides whether the probe is given a display.
    explicit cProbeRun(bool withDisplay)
        : mChild({QVR_TEST_BIN_DIR "/qvr_shell_probe", "", {}, withDisplay, mDir.file("out"), mDir.file("err")})
    {
    }

    // Exit status, or -1 when the probe is still running after the timeout.
    int wait(std::chrono::milliseconds timeout) { return mChild.wait(timeout); }

    // The key=value lines the probe printed.
    std::map<std::string, std::string> results() const
    {
        // Lines without '=' are skipped, and a repeated key keeps its last value.
        std::map<std::string, std::string> values;
        std::istringstream lines(readFile(mDir.file("out")));
        std::string line;
        while (std::getline(lines, line)) {
            // Only the first '=' splits the line, so a value may itself contain '='.
            const size_t eq = line.find('=');
            if (eq != std::string::npos) {
                values[line.substr(0, eq)] = line.substr(eq + 1);
            }
        }
        return values;
    }

    std::string errors() const { return readFile(mDir.file("err")); }
    // This is true once "started" appears anywhere in the output file.
    bool started() const { return readFile(mDir.file("out")).find("started") != std::string::npos; }

private:
    cScratchDir mDir;
    qvr::test::cChildProcess mChild;
};

// The main window's id once it is mapped and the probe has started its frames.
std::string mainWindow(const cProbeRun& probe)
{
    // --sync blocks until a visible window named exactly Quorvane exists, and timeout caps that at
    // 30 s. After that, the loop waits up to another 30 s for the probe to report started, but
    // returns the id either way.
    const std::string id = shell("timeout 30 xdotool search --sync --onlyvisible --name '^Quorvane$'");
    const auto end = cClock::now() + 30s;
    while (!probe.started() && cClock::now() < end) {
        std::this_thread::sleep_for(20ms);
    }
    return id;
}

void expectHealthyRun(const std::map<std::string, std::string>& r)
{
    // at() throws when the probe never printed a key, so a missing field also fails the test.
    EXPECT_EQ(r.at("ran"), "1");
    EXPECT_EQ(r.at("start_calls"), "1");
    EXPECT_EQ(r.at("start_before_frame"), "1");
    EXPECT_GE(std::stoi(r.at("frames")), 5);
    // No frame took less than 33 ms, so the loop is paced rather than running flat out.
    EXPECT_GE(std::stoi(r.at("min_frame_ms")), 33);
    EXPECT_EQ(r.at("glew"), "1");
    EXPECT_FALSE(r.at("gl_version").empty());
    EXPECT_EQ(r.at("window"), "800x600");
}

} // namespace

TEST(Window, AnsweringNoOpensAWindowAndEscapeEndsTheLoop)
{
    cProbeRun probe(true);
    ASSERT_TRUE(qvr::test::answerFullscreenQuestion("Escape"))
        << qvr::test::questionReport() << "probe stderr:\n" << probe.errors();
    const std::string window = mainWindow(probe);
    ASSERT_FALSE(window.empty()) << probe.errors() << shell("xwininfo -root -tree | grep -i quorvane");
    std::this_thread::sleep_for(600ms);
    // Mouse motion and buttons reach the process-wide mouse state, in window pixels.
    shell("xdotool mousemove --window " + window + " 123 45 mousedown 1");
    std::this_thread::sleep_for(300ms);
    // Focusing with --sync first makes the Escape key reach the probe's window.
    shell("xdotool windowfocus --sync " + window + " key Escape");
    // A loop that never ends gives -1 after 30 s and fails here instead of hanging the test.
    ASSERT_EQ(probe.wait(30s), 0) << probe.errors();
    const auto r = probe.results();
    expectHealthyRun(r);
    EXPECT_EQ(r.at("fullscreen"), "0");
    EXPECT_EQ(r.at("mouse"), "123,45,1");
    shell("xdotool mouseup 1");
}

TEST(Window, TheCloseButtonEndsTheLoop)
{
    cProbeRun probe(true);
    ASSERT_TRUE(qvr::test::answerFullscreenQuestion("Escape"))
        << qvr::test::questionReport() << "probe stderr:\n" << probe.errors();
    const std::string window = mainWindow(probe);
    ASSERT_FALSE(window.empty()) << probe.errors() << shell("xwininfo -root -tree | grep -i quorvane");
    std::this_thread::sleep_for(400ms);
    // The helper closes the window by its id, as the window manager's close button would.
    shell(QVR_TEST_BIN_DIR "/qvr_x11_close " + window);
    ASSERT_EQ(probe.wait(30s), 0) << probe.errors();
    expectHealthyRun(probe.results());
}

TEST(Window, AnsweringYesGivesAnExact800x600Fullscreen)
{
    cProbeRun probe(true);
    // Return answers yes to the fullscreen question, where Escape answers no.
    ASSERT_TRUE(qvr::test::answerFullscreenQuestion("Return"))
        << qvr::test::questionReport() << "probe stderr:\n" << probe.errors();
    const std::string window = mainWindow(probe);
    ASSERT_FALSE(window.empty()) << probe.errors() << shell("xwininfo -root -tree | grep -i quorvane");
    std::this_thread::sleep_for(400ms);
    shell("xdotool windowfocus --sync " + window + " key Escape");
    ASSERT_EQ(probe.wait(30s), 0) << probe.errors();
    const auto r = probe.results();
    expectHealthyRun(r);
    EXPECT_EQ(r.at("fullscreen"), "1");
}

TEST(Window, WithoutADisplayTheRunFailsAtOnce)
{
    // Timing starts before the launch, so the one-second bound covers start-up and failure
    // together.
    const auto start = cClock::now();
    cProbeRun probe(false);
    const int status = probe.wait(5s);
    const auto took = cClock::now() - start;
    EXPECT_NE(status, 0);
    // A status of -1 means the probe was still running when the 5 s wait ended.
    EXPECT_NE(status, -1) << "still running";
    EXPECT_LT(took, 1s);
    EXPECT_NE(probe.errors().find("no display"), std::string::npos) << probe.errors();
    const auto r = probe.results();
    // Even a failed run prints its results, with nothing started and no frames.
    EXPECT_EQ(r.at("ran"), "0");
    EXPECT_EQ(r.at("start_calls"), "0");
    EXPECT_EQ(r.at("frames"), "0");
}
