// Shell commands and the fullscreen question on the test X server.
#include "tests/support/xSession.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>
#include <vector>

namespace qvr::test {

using namespace std::chrono_literals;

std::string shell(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof(buffer), pipe)) {
            out += buffer;
        }
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

namespace {

using cClock = std::chrono::steady_clock;

// What the last answer saw, for a test that fails to tell why.
std::string& report()
{
    static std::string text;
    return text;
}

struct cCandidate {
    std::string id;
    std::string line;  // as xwininfo -tree lists it
};

// Windows named "Quorvane", with their line of the window tree.
std::vector<cCandidate> namedWindows()
{
    std::istringstream lines(shell("timeout 5 xwininfo -root -tree 2>&1 | grep '\"Quorvane\"'"));
    std::vector<cCandidate> found;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        cCandidate c;
        if (words >> c.id && c.id.rfind("0x", 0) == 0) {
            c.line = line;
            found.push_back(c);
        }
    }
    return found;
}

// The question box is SDL's dialog window; the main window is a normal one. Where the window
// type cannot be read, the box is told by its size (the main window is 800x600).
bool isQuestionBox(const cCandidate& c)
{
    const std::string type = shell("timeout 5 xprop -id " + c.id + " _NET_WM_WINDOW_TYPE 2>/dev/null");
    if (type.find("_NET_WM_WINDOW_TYPE_DIALOG") != std::string::npos) {
        return true;
    }
    if (type.find("_NET_WM_WINDOW_TYPE_NORMAL") != std::string::npos) {
        return false;
    }
    return c.line.find("800x600") == std::string::npos;
}

bool isViewable(const std::string& id)
{
    return shell("timeout 5 xwininfo -id " + id + " 2>/dev/null | grep -c 'IsViewable'") == "1";
}

} // namespace

std::string questionReport()
{
    return report();
}

bool answerFullscreenQuestion(const char* key, std::chrono::seconds timeout)
{
    report().clear();
    const auto start = cClock::now();
    const auto note = [start](const std::string& what) {
        const double s = std::chrono::duration<double>(cClock::now() - start).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%7.2f s  ", s);
        report() += stamp + what + "\n";
    };
    std::string shownBox;
    int keysSent = 0;
    auto lastKey = start - 1h;
    while (cClock::now() < start + timeout) {
        std::string box;
        for (const cCandidate& c : namedWindows()) {
            if (isQuestionBox(c) && isViewable(c.id)) {
                box = c.id;
            }
        }
        if (box.empty()) {
            // Answered: the box is gone (or no longer shown) after a key went to it.
            if (keysSent > 0) {
                note("the box is gone");
                return true;
            }
            std::this_thread::sleep_for(100ms);
            continue;
        }
        if (box != shownBox) {
            note("question box " + box + " is shown");
            shownBox = box;
            // Give the box's own loop a moment to take input once it is mapped.
            std::this_thread::sleep_for(200ms);
            continue;
        }
        if (cClock::now() - lastKey >= 500ms) {
            // A real key press to the focused box; from the third try on, also a key event sent
            // straight to the box, which needs no focus. The focus step fails once the box is
            // gone, so no key reaches the main window that follows it.
            const std::string focused = "timeout 5 xdotool windowfocus --sync " + box +
                                        " 2>&1 && timeout 5 xdotool key " + key + " 2>&1";
            std::string out = shell(focused + "; echo \"status $?\"");
            if (keysSent >= 2) {
                out += " / " + shell("timeout 5 xdotool key --window " + box + " " + key +
                                     " 2>&1; echo \"status $?\"");
            }
            note(std::string("key ") + key + " to " + box + ": " + out);
            ++keysSent;
            lastKey = cClock::now();
        }
        std::this_thread::sleep_for(100ms);
    }
    note(shownBox.empty() ? "no question box was ever shown" : "the box is still shown");
    report() += "window tree:\n" + shell("timeout 5 xwininfo -root -tree 2>&1") + "\n";
    return false;
}

} // namespace qvr::test
