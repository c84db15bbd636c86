// A hidden window with a current GL context for display tests.
#include "tests/support/glTestContext.h"

#include "core/glWindow.h"

#include <SDL.h>

namespace qvr::test {

// Every failing step stores SDL's message in mError and returns early with mContext left null, so
// ok() reports false while the destructor still removes whatever was made. The GL attributes are
// set before the window and context are created, because those calls are what take them up.
cGlTestContext::cGlTestContext(eGlApi api)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        mError = SDL_GetError();
        return;
    }
    setGlContextAttributes(api);
    mWindow = SDL_CreateWindow("qvr test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800,
                               600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!mWindow) {
        mError = SDL_GetError();
        return;
    }
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext || SDL_GL_MakeCurrent(mWindow, mContext) != 0) {
        mError = SDL_GetError();
        // A context can exist here while MakeCurrent failed; clearing the pointer keeps ok() false
        // in that case too.
        mContext = nullptr;
        return;
    }
    initGlState();
}

cGlTestContext::~cGlTestContext()
{
    if (mContext) {
        // The context is released from being current before it is deleted, and it is deleted
        // before its window is destroyed.
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
    }
    if (mWindow) {
        SDL_DestroyWindow(mWindow);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace qvr::test
