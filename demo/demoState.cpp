// The demo clock, the services the scenes use, and the reset of every demo-wide variable.
#include "demo/demoState.h"

#include "demo/timeline.h"
#include "core/cInputSystemSDL.h"
#include "math/random.h"

#include <vector>

namespace demo {

int32_t demoTimeMs = 0;
int32_t demoFrameTimeMs = 0;

namespace {

cDemoServices& services()
{
    // A function-local static, so the services exist on first use regardless of static
    // initialisation order; the reset list below works the same way.
    static cDemoServices current;
    return current;
}

std::vector<void (*)()>& demoResets()
{
    static std::vector<void (*)()> resets;
    return resets;
}

} // namespace

qvr::cScenegraph& demoScenegraph()
{
    // A null member falls back to the process-wide object; this is checked on every call.
    return services().scenegraph ? *services().scenegraph : qvr::getScenegraph();
}

qvr::cRenderer& demoRenderer()
{
    return services().renderer ? *services().renderer : qvr::getRenderer();
}

qvr::cInputSystem& demoInput()
{
    return services().input ? *services().input : qvr::getInputSystem();
}

void setDemoServices(const cDemoServices& replacement)
{
    services() = replacement;
}

void addDemoReset(void (*reset)())
{
    demoResets().push_back(reset);
}

// Resets the clock first, then runs each registered reset in registration order, then the
// timeline. Finally it reseeds the random sequence with 1, so a rebuild draws the same numbers.
void resetDemo()
{
    demoTimeMs = 0;
    demoFrameTimeMs = 0;
    for (void (*reset)() : demoResets()) {
        reset();
    }
    resetTimeline();
    qvr::seedRandom(1);
}

} // namespace demo
