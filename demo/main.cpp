// Program entry: the options, the run directory, the resource list, the two timeline callbacks,
// then the window and its loop.
#include "core/cFrameListenerRegistry.h"
#include "core/cSystemWrapperSDL.h"
#include "core/runDirectory.h"
#include "demo/programOptions.h"
#include "demo/timeline.h"
#include "resources/cResourceManger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    demo::cProgramOptions options;
    std::string error;
    if (!demo::parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", demo::programUsage());
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", demo::programVersion());
        return 0;
    }
    if (!qvr::enterRunDirectory(error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    qvr::getResourceManager().loadResourceList("Assets/Data/resources.dat");
    // A diagnostic for the show test: GL errors and timing lines on standard output.
    const char* debug = std::getenv("QVR_DEBUG_FRAMES");
    demo::setTimelineDebug(debug && std::strcmp(debug, "1") == 0);
    qvr::getFrameListenerRegistry().addCallback(qvr::kEventFrame, demo::updateTimeline, 0);
    qvr::getFrameListenerRegistry().addCallback(qvr::kEventStart, demo::initDemo, 0);
    qvr::getSystemWrapperSDL().setFullscreenChoice(options.fullscreen);
    qvr::setGlApi(options.gl);
    if (!qvr::getSystemWrapper().openWindowAndRun("Quorvane", 800, 600, false)) {
        return EXIT_FAILURE;
    }
    return 0;
}
