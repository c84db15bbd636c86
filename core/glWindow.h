// The one window with its OpenGL context, its viewport and projection, and the message loop that
// draws one frame per idle pass. It does not pace frames or read the keyboard for the demo (the
// system layer and the input system do); of the keys it acts only on Escape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvr {

//! The kind of GL context to make: OpenGL 3.3 core on the desktop, or OpenGL ES 3.0 (what a
//! browser's WebGL 2 offers, and GLES-only drivers). The renderer draws the same way on both.
enum class eGlApi { kDesktop, kEs3 };
//! Asks SDL for a context of that kind (before the window is created).
void setGlContextAttributes(eGlApi api);
//! The kind createGlWindow makes (the desktop one unless set).
void setGlApi(eGlApi api);
eGlApi getGlApi();
//! Quiet: a window or context that cannot be made is neither reported on standard error nor in
//! a box; lastGlFailure says what and why (for a tool that reports it on its own line).
void setQuietGlFailures(bool quiet);
const std::string& lastGlFailure();
//! "desktop" or "es3", as the programs' --gl option takes it; false for anything else.
bool parseGlApi(const std::string& value, eGlApi& api);
//! The name of what draws for the current context: GL_RENDERER, or in a page the browser's
//! unmasked renderer name where it gives one (WebGL reports only its own name there).
std::string glRendererName();
//! What rasterises for a renderer of that name: a GPU; Mesa's llvmpipe or softpipe, on the CPU,
//! which snaps window positions to 1/256 pixel; or another rasteriser on the CPU (SwiftShader,
//! Microsoft's Basic Render Driver), which may snap them as coarsely as 1/16. Each covers a pixel
//! when its centre is inside a triangle.
enum class eRasteriser { kGpu, kMesaSoftware, kOtherSoftware };
eRasteriser rasteriserOf(const std::string& rendererName);
//! Whether the current context is an OpenGL ES one.
bool isEsContext();

//! What the current context offers beyond what both kinds share, decided once when it is made
//! (initGlState). Draw code reads these, never the kind of context.
struct cGlCapabilities {
    //! Whether a context was made and asked (false before the first one).
    bool known = false;
    //! The first line of every program stage: "#version 330 core" or "#version 300 es".
    const char* glslVersion = "#version 330 core";
    //! Several index ranges in one call (glMultiDrawElements).
    bool multiDraw = false;
    //! A query that counts the samples that passed (ES can only tell whether any did).
    bool samplesPassedCount = false;
    //! Linear filtering of 32-bit float textures.
    bool floatLinearFilter = false;
    //! The thread may wait for the context's draws (glClientWaitSync with a timeout; a page's
    //! WebGL can only poll).
    bool clientWait = false;
    //! The widest line the context draws (1 where wide lines are not offered, as in WebGL).
    float maxLineWidth = 1.0f;
};
const cGlCapabilities& glCapabilities();
//! The capabilities of a context of that kind whose answers were these (for initGlState and its
//! test): version string, extension names, the aliased line width range's upper end.
cGlCapabilities capabilitiesOf(const std::string& version, const std::vector<std::string>& extensions,
                               float maxLineWidth);
//! The current context's version string ("" without one).
std::string glVersionString();

//! Called once per idle pass between the clear and the swap; false ends the loop unswapped.
using cRenderCallback = bool (*)();

//! Opens the video system on the display the environment names (once; later calls say whether it
//! is open). False, with SDL's error saying why, when there is no display to open.
bool openVideo();
//! Opens the video system, then the window (fullscreen in an exact width x height mode when asked
//! and available) and its context. Failures show the matching error box and return false.
bool createGlWindow(int32_t width, int32_t height, const char* title, bool fullscreen);
//! Creates and activates the GL context, shows the window, sets the viewport and initial state.
bool createGlContext();
//! Deactivates and deletes the GL context.
void releaseGlContext();
//! Deletes the context, destroys the window (leaving fullscreen) and shuts SDL down. Runs by
//! itself when the process exits after a window was created.
void closeVideo();
//! Stores the size and sets the viewport (a height of 0 is stored as 0).
void resizeGlScene(int32_t width, int32_t height);
//! The extension loader, then the context's capabilities, the vertex array every draw uses,
//! program-set point sizes, the depth clear value and test.
void initGlState();
void setRenderCallback(cRenderCallback callback);
//! Clear, render callback, swap. False when the callback returned false.
bool drawGlFrame();
void swapGlBuffers();
//! Runs the message loop until the window is closed, Escape is pressed or a frame fails.
void pumpMessages();
//! Handles the messages waiting now; false once the window was closed or Escape pressed.
bool handlePendingMessages();

//! The framebuffer that stands for the window, which drawing goes back to after a render target:
//! 0 (the window's own), except in a page. There the canvas's depth buffer has 24 bits where the
//! desktop window the show was made on has 16, and depth ties (coplanar faces) would fall the
//! other way; so the page draws into a framebuffer of its own with the desktop window's formats
//! (8-bit RGB, 16-bit depth), which swapGlBuffers copies to the canvas.
unsigned int windowFramebuffer();

//! A rectangle of pixels, from its lower left corner.
struct cBlitRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
//! The largest rectangle of width x height's shape centred in outerWidth x outerHeight (the
//! whole of it when the shapes are the same); empty when either is empty.
cBlitRect fitInside(int32_t width, int32_t height, int32_t outerWidth, int32_t outerHeight);

//! Size stored by the last createGlWindow or resizeGlScene.
int32_t getWindowWidth();
int32_t getWindowHeight();
//! Whether the extension loader found the GL 2 entry points the renderer needs.
bool isGlewLoaded();

} // namespace qvr
