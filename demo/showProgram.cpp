// The show as a program: the options, the run directory, the resource list, the two timeline
// callbacks, then the window and its loop. The desktop program's entry and the page's both run it.
#include "core/cFrameListenerRegistry.h"
#include "core/cSystemWrapperSDL.h"
#include "core/runDirectory.h"
#include "demo/programOptions.h"
#include "demo/showProgram.h"
#include "demo/timeline.h"
#include "resources/cResourceManger.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace demo {

int runShowProgram(int argc, char** argv)
{
    cProgramOptions options;
    std::string error;
    if (!parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", programUsage());
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", programVersion());
        return 0;
    }
    if (!qvr::enterRunDirectory(error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    qvr::getResourceManager().loadResourceList("Assets/Data/resources.dat");
    // A diagnostic for the show test: GL errors and timing lines on standard output.
    const char* debug = std::getenv("QVR_DEBUG_FRAMES");
    setTimelineDebug(debug && std::strcmp(debug, "1") == 0);
    qvr::getFrameListenerRegistry().addCallback(qvr::kEventFrame, updateTimeline, 0);
    qvr::getFrameListenerRegistry().addCallback(qvr::kEventStart, initDemo, 0);
    setTimelineExit([](int status) { qvr::getSystemWrapper().exitProcess(status); });
    qvr::getSystemWrapperSDL().setFullscreenChoice(options.fullscreen);
    qvr::setGlApi(options.gl);
    if (!qvr::getSystemWrapper().openWindowAndRun("Quorvane", 800, 600, false)) {
        return EXIT_FAILURE;
    }
    return 0;
}

} // namespace demo
