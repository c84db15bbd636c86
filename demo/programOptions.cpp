/*
 * Turns the command-line arguments into cProgramOptions and supplies the texts that --help and
 * --version print. parseProgramOptions resets the options, reads the arguments once from left to
 * right, stops at the first argument it cannot take, and checks the fullscreen pair only after the
 * loop. The two texts are constant strings.
 */
#include "demo/programOptions.h"

#ifndef QVR_VERSION
// The release name used when the build defines no QVR_VERSION.
#define QVR_VERSION "0.0.0"
#endif

namespace demo {

namespace {

constexpr const char* kUsageLine =
    "usage: quorvane [--fullscreen | --windowed] [--gl desktop|es3] [--help] [--version]";

} // namespace

bool parseProgramOptions(const std::vector<std::string>& args, cProgramOptions& options, std::string& error)
{
    // The options are reset first, so nothing from an earlier call or from the caller survives.
    options = cProgramOptions{};
    bool fullscreen = false, windowed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--gl") {
            // --gl consumes the next argument. A missing or unknown value fails.
            if (i + 1 >= args.size() || !qvr::parseGlApi(args[i + 1], options.gl)) {
                error = std::string("--gl takes desktop or es3; ") + kUsageLine;
                return false;
            }
            // This skips the value that was just read, so it is not taken as an option.
            ++i;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--windowed") {
            windowed = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else {
            // rfind('-', 0) == 0 tests for a leading dash: "-x" gives "unknown option -x", "foo"
            // gives "unexpected argument foo".
            error = (arg.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + arg + "; " + kUsageLine;
            return false;
        }
    }
    // The check runs after the loop, so the order of the two flags does not matter. Repeating just
    // one of them is accepted.
    if (fullscreen && windowed) {
        error = "--fullscreen and --windowed exclude each other; give one";
        return false;
    }
    // With neither flag, the choice is kAsk, so the question is shown.
    options.fullscreen = fullscreen ? qvr::eFullscreenChoice::kFullscreen
                       : windowed   ? qvr::eFullscreenChoice::kWindowed
                                    : qvr::eFullscreenChoice::kAsk;
    return true;
}

const char* programUsage()
{
    return "usage: quorvane [--fullscreen | --windowed] [--gl desktop|es3] [--help] [--version]\n"
           "Plays the show: six real-time scenes and their music, 3 minutes 4 seconds.\n"
           "Without options it asks \"Do you want to fullscreen?\" (Return = Yes, Escape = No).\n"
           "  --fullscreen   answer Yes in advance: an 800x600 fullscreen mode, no question\n"
           "  --windowed     answer No in advance: an 800x600 window, no question\n"
           "  --gl es3       draw on an OpenGL ES 3.0 context (default: --gl desktop, OpenGL 3.3 core)\n"
           "  --help         this text\n"
           "  --version      the release\n"
           "Escape ends the show. The data is read from the working directory when it is a run\n"
           "directory, else from share/quorvane beside the program's bin/ folder.\n";
}

const char* programVersion()
{
    // The two literals are joined at compile time into one string.
    return "quorvane " QVR_VERSION;
}

} // namespace demo
