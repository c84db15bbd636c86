// The system layer on SDL2.
#include "core/cSystemWrapperSDL.h"

#include "core/cFrameListenerRegistry.h"
#include "core/glWindow.h"
#include "core/messageBox.h"

#include <GL/gl.h>
#include <SDL.h>

namespace qvr {

bool cSystemWrapperSDL::openWindowAndRun(const char* title, int32_t width, int32_t height, bool)
{
    // Without a display there is no one to ask: the window's failure names the cause first.
    const bool ask = mChoice == eFullscreenChoice::kAsk && openVideo();
    const bool fullscreen = ask ? askYesNo("Do you want to fullscreen?", "Quorvane")
                                : mChoice == eFullscreenChoice::kFullscreen;
    cSystemWrapper::openWindowAndRun(title, width, height, fullscreen);
    if (!createGlWindow(width, height, title, fullscreen)) {
        return false;
    }
    setRenderCallback([] { return getSystemWrapper().runFrame(); });
    getFrameListenerRegistry().dispatch(kEventStart);
    pumpMessages();
    return true;
}

void cSystemWrapperSDL::setDefaultClearColor()
{
    glClearColor(0.005f, 0.005f, 0.005f, 0.0f);
}

uint32_t cSystemWrapperSDL::getTimeMs()
{
    return SDL_GetTicks();
}

} // namespace qvr
