// Xlib's I/O error handler, kept apart from the GL and SDL code because of Xlib's macros.
#include "core/displayLoss.h"

#include "core/fatalError.h"

#include <atomic>
#include <string>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <X11/Xlib.h>
#endif

namespace qvr {

namespace {

std::atomic<bool> gLost{false};

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Xlib ends the process if this returns: it reports and exits instead.
int onBrokenConnection(Display* display)
{
    gLost = true;
    const char* name = display ? DisplayString(display) : nullptr;
    reportFatalError(std::string("Crash in: glWindow display : ") + displayLostMessage() + " (" +
                     (name && *name ? name : "the display") + ")");
}
#endif

} // namespace

void watchDisplayConnection()
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    XSetIOErrorHandler(onBrokenConnection);
#endif
}

bool displayLost()
{
    return gLost;
}

const char* displayLostMessage()
{
    return "the connection to the display was lost (its X server ended or closed it)";
}

} // namespace qvr
