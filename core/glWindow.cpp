// The window and GL context on SDL2, and the message loop.
#include "core/glWindow.h"

#include "core/cInputSystemSDL.h"
#include "core/cMouseState.h"
#include "core/displayLoss.h"
#include "core/messageBox.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef QVR_SANITIZE_BUILD
#include <dlfcn.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace qvr {

namespace {

struct cWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    cRenderCallback renderCallback = nullptr;
    bool glewLoaded = false;
    bool quit = false;
    eGlApi api = eGlApi::kDesktop;
    cGlCapabilities capabilities;
    bool quietFailures = false;
    std::string failure;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
};

cWindowState& windowState()
{
    static cWindowState state;
    return state;
}

// Reports a failure on standard error and in an error box.
bool fail(const char* text)
{
    cWindowState& state = windowState();
    state.failure = std::string(text) + " (" + (state.api == eGlApi::kEs3 ? "OpenGL ES 3.0: " : "") + SDL_GetError() + ")";
    if (!state.quietFailures) {
        std::fprintf(stderr, "Quorvane: %s\n", state.failure.c_str());
        showMessage(text, "ERROR");
    }
    return false;
}

// Starts SDL's video system on a real display. Without SDL_VIDEODRIVER SDL would fall back to an
// invisible off-screen driver when there is no display; only ask for one explicitly.
#ifdef QVR_SANITIZE_BUILD
// The leak check runs after closeVideo has shut SDL down, and SDL's unloading of the GL libraries
// takes the driver with them: what the driver keeps for the life of the process would then be
// reported from "<unknown module>", with nothing a suppression could name. Mapping the driver and
// its loaders for good keeps those reports attributable to them.
void keepGlDriverMapped()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const char* libraries[] = {
        "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
    };
    for (const char* library : libraries) {
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
}
#endif

bool initVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return true;
    }
#ifdef QVR_SANITIZE_BUILD
    keepGlDriverMapped();
#endif
    const char* requested = std::getenv("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    // In a page the one driver draws on the page's canvas.
    requested = "emscripten";
#endif
    if (requested && *requested) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        watchDisplayConnection();
        return true;
    }
    const struct {
        const char* variable;
        const char* driver;
    } displays[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
    std::string failures;
    for (const auto& [variable, driver] : displays) {
        const char* display = std::getenv(variable);
        if (!display || !*display) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        // A busy display server can refuse a connection for a moment: try a few times.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                watchDisplayConnection();
                return true;
            }
            SDL_Delay(100);
        }
        failures += std::string(failures.empty() ? "" : "; ") + driver + " on " + display + ": " + SDL_GetError();
    }
    if (failures.empty()) {
        SDL_SetError("no display to open a window on: DISPLAY and WAYLAND_DISPLAY are not set "
                     "(SDL_VIDEODRIVER=offscreen asks for an invisible window)");
    } else {
        SDL_SetError("cannot open the display: %s", failures.c_str());
    }
    return false;
}

// An exact width x height mode of the first display, if it has one.
bool findExactMode(int32_t width, int32_t height, SDL_DisplayMode& found)
{
    const int modes = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < modes; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            found = mode;
            return true;
        }
    }
    return false;
}

void resizeToDrawable()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(windowState().window, &w, &h);
    resizeGlScene(w, h);
}

void handleEvent(const SDL_Event& event)
{
    cWindowState& state = windowState();
    cMouseState& mouse = getMouseState();
    switch (event.type) {
    case SDL_QUIT:
        state.quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            releaseGlContext();
            state.quit = true;
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resizeToDrawable();
        }
        break;
    case SDL_KEYDOWN:
        latchKeyDown(event.key.keysym.scancode);
        if (event.key.keysym.sym == SDLK_ESCAPE) {
            state.quit = true;
        }
        break;
    case SDL_MOUSEMOTION:
        mouse.x = event.motion.x;
        mouse.y = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouse.x = event.button.x;
        mouse.y = event.button.y;
        mouse.button = event.type == SDL_MOUSEBUTTONDOWN;
        break;
    default:
        break;
    }
}

#ifdef __EMSCRIPTEN__
// The page's stand-in for the window (see windowFramebuffer), bound for drawing.
bool makeWindowFramebuffer()
{
    cWindowState& state = windowState();
    glGenFramebuffers(1, &state.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    glGenRenderbuffers(1, &state.colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, state.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, state.width, state.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, state.colorBuffer);
    glGenRenderbuffers(1, &state.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, state.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, state.width, state.height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, state.depthBuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
#endif

} // namespace

cBlitRect fitInside(int32_t width, int32_t height, int32_t outerWidth, int32_t outerHeight)
{
    cBlitRect rect;
    if (width <= 0 || height <= 0 || outerWidth <= 0 || outerHeight <= 0) {
        return rect;
    }
    // Compared in 64 bits: outerWidth * height against outerHeight * width.
    const int64_t wide = static_cast<int64_t>(outerWidth) * height;
    const int64_t tall = static_cast<int64_t>(outerHeight) * width;
    if (wide > tall) {
        rect.height = outerHeight;
        rect.width = static_cast<int32_t>(tall / height);
    } else {
        rect.width = outerWidth;
        rect.height = static_cast<int32_t>(wide / width);
    }
    rect.x = (outerWidth - rect.width) / 2;
    rect.y = (outerHeight - rect.height) / 2;
    return rect;
}

bool openVideo()
{
    return initVideo();
}

unsigned int windowFramebuffer()
{
    return windowState().framebuffer;
}

bool createGlWindow(int32_t width, int32_t height, const char* title, bool fullscreen)
{
    cWindowState& state = windowState();
    state.width = width;
    state.height = height;
    if (!initVideo()) {
        return fail("Window Creation Error.");
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    SDL_DisplayMode mode{};
    if (fullscreen) {
        if (findExactMode(width, height, mode)) {
            flags |= SDL_WINDOW_FULLSCREEN;
            SDL_ShowCursor(SDL_DISABLE);
        } else if (!askYesNo("The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. "
                             "Use Windowed Mode Instead?",
                             "Trel GL")) {
            std::fprintf(stderr, "Quorvane: no %dx%d fullscreen mode; Program Will Now Close.\n",
                         static_cast<int>(width), static_cast<int>(height));
            showMessage("Program Will Now Close.", "ERROR");
            return false;
        }
    }
    setGlContextAttributes(state.api);
    state.window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                    height, flags);
    if (!state.window) {
        releaseGlContext();
        return fail("Window Creation Error.");
    }
    // However the process ends (end of the show, Escape, a fatal error), the window goes and a
    // fullscreen mode switch is undone.
    static const bool closeAtExit = std::atexit(closeVideo) == 0;
    (void)closeAtExit;
    if (flags & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowDisplayMode(state.window, &mode);
    }
    return createGlContext();
}

bool createGlContext()
{
    cWindowState& state = windowState();
    state.context = SDL_GL_CreateContext(state.window);
    if (!state.context) {
        releaseGlContext();
        return fail(state.api == eGlApi::kEs3 ? "Can't Create An OpenGL ES 3.0 Rendering Context."
                                              : "Can't Create A GL Rendering Context.");
    }
    if (SDL_GL_MakeCurrent(state.window, state.context) != 0) {
        releaseGlContext();
        return fail("Can't Activate The GL Rendering Context.");
    }
    SDL_ShowWindow(state.window);
    SDL_RaiseWindow(state.window);
    resizeToDrawable();
    initGlState();
#ifdef __EMSCRIPTEN__
    if (!makeWindowFramebuffer()) {
        releaseGlContext();
        SDL_SetError("no framebuffer with 16-bit depth");
        return fail("Can't Create A GL Rendering Context.");
    }
#endif
    return true;
}

void closeVideo()
{
    // A lost display cannot be told anything: SDL would wait for its answers for ever.
    if (displayLost()) {
        return;
    }
    releaseGlContext();
    cWindowState& state = windowState();
    if (state.window) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
    SDL_Quit();
}

void releaseGlContext()
{
    cWindowState& state = windowState();
    if (state.context) {
        SDL_GL_MakeCurrent(state.window, nullptr);
        SDL_GL_DeleteContext(state.context);
        state.context = nullptr;
        // Its objects went with it.
        state.framebuffer = state.colorBuffer = state.depthBuffer = 0;
    }
}

void resizeGlScene(int32_t width, int32_t height)
{
    cWindowState& state = windowState();
    state.width = width;
    state.height = height;
    if (height == 0) {
        height = 1;
    }
    glViewport(0, 0, width, height);
    swapGlBuffers();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void setGlContextAttributes(eGlApi api)
{
    if (api == eGlApi::kEs3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
}

void setQuietGlFailures(bool quiet)
{
    windowState().quietFailures = quiet;
}

const std::string& lastGlFailure()
{
    return windowState().failure;
}

void setGlApi(eGlApi api)
{
    windowState().api = api;
}

eGlApi getGlApi()
{
    return windowState().api;
}

bool parseGlApi(const std::string& value, eGlApi& api)
{
    if (value == "desktop" || value == "es3") {
        api = value == "es3" ? eGlApi::kEs3 : eGlApi::kDesktop;
        return true;
    }
    return false;
}

std::string glVersionString()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "";
}

std::string glRendererName()
{
#ifdef __EMSCRIPTEN__
    char unmasked[256] = {};
    EM_ASM({
        const gl = GL.currentContext && GL.currentContext.GLctx;
        const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
        const name = info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
        if (name) {
            stringToUTF8(name, $0, $1);
        }
    }, unmasked, static_cast<int>(sizeof unmasked));
    if (unmasked[0]) {
        return unmasked;
    }
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

eRasteriser rasteriserOf(const std::string& rendererName)
{
    const auto has = [&](const char* part) { return rendererName.find(part) != std::string::npos; };
    if (has("llvmpipe") || has("softpipe") || has("Software Rasterizer")) {
        return eRasteriser::kMesaSoftware;
    }
    if (has("SwiftShader") || has("Microsoft Basic Render")) {
        return eRasteriser::kOtherSoftware;
    }
    return eRasteriser::kGpu;
}

bool isEsContext()
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

cGlCapabilities capabilitiesOf(const std::string& version, const std::vector<std::string>& extensions,
                               float maxLineWidth)
{
    const auto has = [&](const char* name) {
        for (const std::string& e : extensions) {
            // A page's WebGL names come with or without the "GL_" in front.
            if (e == name || e == std::string("GL_") + name) {
                return true;
            }
        }
        return false;
    };
    cGlCapabilities c;
    c.known = true;
    const bool es = version.compare(0, 9, "OpenGL ES") == 0;
    c.glslVersion = es ? "#version 300 es" : "#version 330 core";
    c.multiDraw = !es;
    c.samplesPassedCount = !es;
    c.floatLinearFilter = !es || has("OES_texture_float_linear");
    c.clientWait = version.find("(WebGL") == std::string::npos;
    c.maxLineWidth = maxLineWidth >= 1.0f ? maxLineWidth : 1.0f;
    return c;
}

const cGlCapabilities& glCapabilities()
{
    return windowState().capabilities;
}

void initGlState()
{
    // GLEW takes a core or ES context's entry points from the same dispatch: they need asking.
    glewExperimental = GL_TRUE;
    // On an EGL context GLEW reports a missing GLX display although every entry point loaded.
    const GLenum result = glewInit();
#ifdef __EMSCRIPTEN__
    // WebGL's entry points are linked in, not loaded.
    windowState().glewLoaded = result == GLEW_OK;
#else
    windowState().glewLoaded = (result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY) &&
                               glCreateProgram && glGenFramebuffers && glGenBuffers && glGenVertexArrays &&
                               glGetStringi;
#endif
    // GLEW asks a core context for its extensions the old way, which is an error there.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!windowState().glewLoaded) {
        windowState().capabilities = cGlCapabilities();
        return;
    }
    std::vector<std::string> extensions;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        if (const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))) {
            extensions.emplace_back(name);
        }
    }
    GLfloat lineWidths[2] = {1.0f, 1.0f};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidths);
    windowState().capabilities = capabilitiesOf(glVersionString(), extensions, lineWidths[1]);
    // Every draw reads its arrays through one vertex array object, made here for the context.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
#ifndef __EMSCRIPTEN__
    // A desktop context takes a point's size from glPointSize unless told to take the program's,
    // which ES always does.
    if (!isEsContext()) {
        glEnable(GL_PROGRAM_POINT_SIZE);
    }
#endif
    glEnable(GL_DEPTH_TEST);
}

void setRenderCallback(cRenderCallback callback)
{
    windowState().renderCallback = callback;
}

bool drawGlFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const cRenderCallback callback = windowState().renderCallback;
    if (callback && !callback()) {
        return false;
    }
    swapGlBuffers();
    glFlush();
    return true;
}

void swapGlBuffers()
{
    cWindowState& state = windowState();
#ifdef __EMSCRIPTEN__
    if (state.framebuffer) {
        // Into the canvas as it is now: the page keeps it at the window's size, but should it
        // change, the frame is scaled into it with its shape kept and black around it.
        int canvasWidth = state.width;
        int canvasHeight = state.height;
        emscripten_get_canvas_element_size("#canvas", &canvasWidth, &canvasHeight);
        const cBlitRect to = fitInside(state.width, state.height, canvasWidth, canvasHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, state.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const bool same = to.width == state.width && to.height == state.height;
        if (!same || to.x != 0 || to.y != 0) {
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBlitFramebuffer(0, 0, state.width, state.height, to.x, to.y, to.x + to.width, to.y + to.height,
                          GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    }
#endif
    if (state.window) {
        SDL_GL_SwapWindow(state.window);
    }
}

bool handlePendingMessages()
{
    cWindowState& state = windowState();
    SDL_Event event;
    while (!state.quit && SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    return !state.quit;
}

void pumpMessages()
{
    windowState().quit = false;
    while (handlePendingMessages() && drawGlFrame()) {
    }
}

int32_t getWindowWidth()
{
    return windowState().width;
}

int32_t getWindowHeight()
{
    return windowState().height;
}

bool isGlewLoaded()
{
    return windowState().glewLoaded;
}

} // namespace qvr
