// The system layer in a web page.
#include "core/web/cSystemWrapperWeb.h"

#include "core/cFrameListenerRegistry.h"
#include "core/glWindow.h"

#include <emscripten.h>

#include <cstdlib>

// The page's runtime lives on while the browser calls the frame loop; this lets it end again
// (systemLayer.js).
extern "C" void quorvane_release_runtime();

namespace qvr {

namespace {

//! A gap between the browser's calls longer than this is a pause (a hidden tab), not a frame.
constexpr int32_t kPauseMs = 500;

} // namespace

bool cSystemWrapperWeb::openWindowAndRun(const char* title, int32_t width, int32_t height, bool)
{
    cSystemWrapper::openWindowAndRun(title, width, height, false);
    setGlApi(eGlApi::kEs3);
    if (!createGlWindow(width, height, title, false)) {
        return false;
    }
    setRenderCallback([] {
        getSystemWrapper().stepFrame();
        return true;
    });
    getFrameListenerRegistry().dispatch(kEventStart);
    handOverToBrowser(browserFrame);
}

void cSystemWrapperWeb::handOverToBrowser(void (*frame)())
{
    emscripten_set_main_loop(frame, 0, false);
    mRuntimeKept = true;
    emscripten_exit_with_live_runtime();
    // Not reached: the call above unwinds main's stack.
    std::abort();
}

void cSystemWrapperWeb::exitProcess(int status)
{
    if (mRuntimeKept) {
        emscripten_cancel_main_loop();
        quorvane_release_runtime();
        mRuntimeKept = false;
    }
    std::exit(status);
}

void cSystemWrapperWeb::browserFrame()
{
    cSystemWrapperWeb& system = getSystemWrapperWeb();
    // Escape or a closed window ends the run as on the desktop: the exit handlers stop the music
    // and close the window, and the page hears the status.
    if (!handlePendingMessages()) {
        system.exitProcess(EXIT_SUCCESS);
    }
    const uint32_t now = system.getTimeMs();
    // The browser stopped calling for a while (a hidden tab): that time is not the show's.
    if (system.mCalled && elapsedMs(system.mLastCallMs, now) > kPauseMs) {
        system.restartFrameClock();
    }
    system.mCalled = true;
    system.mLastCallMs = now;
    if (!system.mPacer.due(now)) {
        return;
    }
    system.mPacer.started(now);
    if (!drawGlFrame()) {
        system.exitProcess(EXIT_SUCCESS);
    }
}

bool cSystemWrapperWeb::audioOutputRunning()
{
    return EM_ASM_INT({
        const context = Module.SDL2 && Module.SDL2.audioContext;
        return context && context.state === 'running' && !document.hidden ? 1 : 0;
    }) != 0;
}

cSystemWrapperWeb& getSystemWrapperWeb()
{
    static cSystemWrapperWeb* system = new cSystemWrapperWeb();
    return *system;
}

cSystemWrapperSDL& getSystemWrapperSDL()
{
    return getSystemWrapperWeb();
}

cSystemWrapper& getSystemWrapper()
{
    return getSystemWrapperWeb();
}

} // namespace qvr

extern "C" EMSCRIPTEN_KEEPALIVE int quorvaneFramesShown()
{
    return qvr::getSystemWrapperWeb().framesShown();
}
