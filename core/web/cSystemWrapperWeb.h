// The system layer in a web page: SDL's clock and its window on the page's canvas (SDL's
// Emscripten back end), with the frame loop handed to the browser. The browser calls once per
// display refresh; the layer runs the frame routine when its pacer says 33 ms have passed since
// the last one began, so frames, events and the demo clock are paced as on the desktop, with no
// busy wait on the page's one thread.
#pragma once

#include "core/cSystemWrapperSDL.h"
#include "core/framePacer.h"

namespace qvr {

class cSystemWrapperWeb : public cSystemWrapperSDL {
public:
    //! Opens the canvas's WebGL 2 context (OpenGL ES 3.0), installs the frame routine, fires
    //! event 2 and hands the loop to the browser: on success it does not return (the page's
    //! runtime lives on). The question was asked by the page, which also made it fullscreen.
    bool openWindowAndRun(const char* title, int32_t width, int32_t height, bool fullscreen) override;
    //! Stops the browser's calls, gives the runtime back and exits: the exit handlers run (the
    //! music stops, the window closes) and the page hears the status.
    [[noreturn]] void exitProcess(int status) override;

    //! In a page the music leads the demo clock: the browser stops calling frames in a hidden
    //! tab, and sound starts only after a gesture.
    bool musicLeadsClock() override { return true; }
    //! The page's audio context runs and the page is shown.
    bool audioOutputRunning() override;

    //! Frames shown since the loop began (the page reads it through quorvaneFramesShown).
    int32_t framesShown() const { return mPacer.framesStarted(); }

    //! Has the browser call frame once per display refresh from now on and leaves main's stack
    //! where it is, keeping the runtime alive for those calls (exitProcess gives it back).
    [[noreturn]] void handOverToBrowser(void (*frame)());

private:
    static void browserFrame();

    cFramePacer mPacer;
    bool mCalled = false;
    uint32_t mLastCallMs = 0;
    bool mRuntimeKept = false;
};

cSystemWrapperWeb& getSystemWrapperWeb();

} // namespace qvr
