// Parsing and checking the capture tool's options.
#include "capture/captureOptions.h"

#include "core/runDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace capture {

namespace fs = std::filesystem;

namespace {

// Turns the tool's argument list into cCaptureOptions and then checks them against the file
// system. parseCaptureOptions walks the arguments once, offering each to the mode reader, the
// number reader and the path-or-flag reader in that order. The first reader that recognises the
// argument decides the outcome, and a reader that takes a value moves the index past it. After
// parsing, it checks the combinations: exactly one mode, -o with --at, --from before --to, and
// --json and --profile only with --benchmark. checkCaptureEnvironment runs afterwards to resolve
// the run directory, make the output paths absolute and check for ffmpeg when making video.
constexpr int32_t kShowMs = demo::kShowEndMs;
// Fails the build if the show length changes without the usage text's 184000 changing too; the
// --every maximum of 184 seconds is the same length.
static_assert(kShowMs == 184000, "the usage text gives the show's length");

// Accepts only what strtol reads in full as base 10, with an optional sign and leading whitespace.
// "12x" fails on the trailing x, an empty string is refused before strtol runs, and values beyond
// int32_t fail through errno's ERANGE or through the bounds check where long is wider.
bool toInt(const std::string& text, int32_t& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

// field is a pointer to member, so each table entry names the option, where its value is stored
// and its allowed range.
struct cIntOption {
    const char* name;
    int32_t cCaptureOptions::*field;
    int32_t minimum;
    int32_t maximum;
};

// --at appears here and in kModes. The mode reader sets the mode and passes the argument on, and
// this entry reads the time, which may be at most one millisecond before the show ends.
const cIntOption kIntOptions[] = {
    {"--fps", &cCaptureOptions::fps, 1, 240},
    {"--from", &cCaptureOptions::fromMs, 0, kShowMs},
    {"--to", &cCaptureOptions::toMs, 0, kShowMs},
    {"--at", &cCaptureOptions::atMs, 0, kShowMs - 1},
    {"--scale", &cCaptureOptions::scale, 1, 4},
    {"--every", &cCaptureOptions::sheetEverySeconds, 1, 184},
};

struct cModeOption {
    const char* name;
    eMode mode;
    bool takesPath;
};

// Modes with takesPath read the next argument as output, while --at takes its path from -o
// instead.
const cModeOption kModes[] = {
    {"--frames", eMode::kFrames, true}, {"--video", eMode::kVideo, true},  {"--sheet", eMode::kSheet, true},
    {"--benchmark", eMode::kBenchmark, false}, {"--at", eMode::kSingle, false},
};

// Repeating the same mode is accepted; only a second, different mode is an error.
bool setMode(cCaptureOptions& options, eMode mode, const std::string& name, std::string& error)
{
    if (options.mode != eMode::kNone && options.mode != mode) {
        error = "choose one of --frames, --video, --at, --sheet and --benchmark (" + name + " is a second)";
        return false;
    }
    options.mode = mode;
    return true;
}

// The readers of readOption, one per kind of option: each returns nothing when the argument is
// not one of its options, else whether it was read (error says why not). i moves past a value.
using cOptionResult = std::optional<bool>;

// For --at, it sets the mode and then returns no result, so readOption goes on to readNumberOption
// with the same index to read the time.
cOptionResult readModeOption(const std::vector<std::string>& args, size_t& i, cCaptureOptions& options,
                             std::string& error)
{
    const std::string& name = args[i];
    for (const cModeOption& mode : kModes) {
        if (name != mode.name) {
            continue;
        }
        if (!setMode(options, mode.mode, name, error)) {
            return false;
        }
        if (!mode.takesPath) {
            // The single frame's time is read as a number option.
            return mode.mode == eMode::kSingle ? cOptionResult{} : cOptionResult{true};
        }
        if (i + 1 >= args.size()) {
            error = name + " needs a path";
            return false;
        }
        // ++i consumes the path, so the caller's loop resumes after it.
        options.output = args[++i];
        return true;
    }
    return {};
}

// A missing value and a non-number give the same message, while an out-of-range value names the
// range; --scale 5, for example, gives "--scale 5 is outside 1..4".
cOptionResult readNumberOption(const std::vector<std::string>& args, size_t& i, cCaptureOptions& options,
                               std::string& error)
{
    const std::string& name = args[i];
    for (const cIntOption& option : kIntOptions) {
        if (name != option.name) {
            continue;
        }
        int32_t number = 0;
        const std::string value = i + 1 < args.size() ? args[i + 1] : "";
        if (i + 1 >= args.size() || !toInt(value, number)) {
            error = name + " needs a whole number";
            return false;
        }
        if (number < option.minimum || number > option.maximum) {
            error = name + " " + value + " is outside " + std::to_string(option.minimum) + ".." +
                    std::to_string(option.maximum);
            return false;
        }
        // Writes through the member pointer; a repeated option keeps its last value.
        options.*option.field = number;
        ++i;
        return true;
    }
    return {};
}

cOptionResult readPathOrFlagOption(const std::vector<std::string>& args, size_t& i, cCaptureOptions& options,
                                   std::string& error)
{
    const std::string& name = args[i];
    if (name == "--gl") {
        if (i + 1 >= args.size() || !qvr::parseGlApi(args[i + 1], options.gl)) {
            error = "--gl takes desktop or es3";
            return false;
        }
        ++i;
        return true;
    }
    if (name == "-o" || name == "--run-dir" || name == "--json") {
        if (i + 1 >= args.size()) {
            error = name + " needs a path";
            return false;
        }
        (name == "-o" ? options.output : name == "--run-dir" ? options.runDir : options.jsonFile) = args[++i];
        return true;
    }
    // Flags take no value, so i does not move; a name matching none of them yields no result from
    // this reader.
    bool* flag = name == "--hud"                      ? &options.hud
                 : name == "--profile"                ? &options.profile
                 : name == "--help" || name == "-h"   ? &options.help
                                                      : nullptr;
    if (!flag) {
        return {};
    }
    *flag = true;
    return true;
}

// Each reader returns an empty optional for names it does not own, and the first non-empty result
// is the answer. An argument that no reader owns is an error that names it.
bool readOption(const std::vector<std::string>& args, size_t& i, cCaptureOptions& options, std::string& error)
{
    for (const auto reader : {readModeOption, readNumberOption, readPathOrFlagOption}) {
        if (const cOptionResult read = reader(args, i, options, error)) {
            return *read;
        }
    }
    error = "unknown option " + args[i] + " (--help lists them)";
    return false;
}

bool writableDirectory(const fs::path& dir)
{
    return fs::is_directory(dir) && access(dir.c_str(), W_OK) == 0;
}

} // namespace

bool parseCaptureOptions(const std::vector<std::string>& args, cCaptureOptions& options, std::string& error)
{
    // readOption may advance i past a value, and the loop's ++i then moves on to the next option.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!readOption(args, i, options, error)) {
            return false;
        }
    }
    // --help skips the combination checks, so --help on its own is valid.
    if (options.help) {
        return true;
    }
    if (options.mode == eMode::kNone) {
        error = "nothing to do: give --frames DIR, --video FILE.mp4, --at MS -o FILE.png, --sheet FILE.png or --benchmark";
        return false;
    }
    if (options.mode == eMode::kSingle && options.output.empty()) {
        error = "--at needs -o FILE.png";
        return false;
    }
    // Equal times are refused too, since that range would hold no time.
    if (options.fromMs >= options.toMs) {
        error = "--from " + std::to_string(options.fromMs) + " is not before --to " + std::to_string(options.toMs);
        return false;
    }
    if (!options.jsonFile.empty() && options.mode != eMode::kBenchmark) {
        error = "--json goes with --benchmark";
        return false;
    }
    if (options.profile && options.mode != eMode::kBenchmark) {
        error = "--profile goes with --benchmark";
        return false;
    }
    return true;
}

// Writes back into options: runDir and each non-empty output or JSON path become absolute, so
// later use does not depend on the working directory.
bool checkCaptureEnvironment(cCaptureOptions& options, std::string& error)
{
    if (options.runDir.empty()) {
        // Without --run-dir, the run directory is looked up, and an empty result ends the check
        // with the error that findOwnRunDirectory filled in.
        const fs::path found = qvr::findOwnRunDirectory(error);
        if (found.empty()) {
            return false;
        }
        options.runDir = found.string();
    }
    const fs::path run = fs::absolute(options.runDir);
    if (!qvr::isRunDirectory(run)) {
        error = options.runDir + " is not a run directory (no Assets/Data/resources.dat)";
        return false;
    }
    options.runDir = run.string();
    for (std::string* path : {&options.output, &options.jsonFile}) {
        if (path->empty()) {
            continue;
        }
        const fs::path absolute = fs::absolute(*path);
        std::error_code ignored;
        // Only the frames mode's output is a directory, created if missing (with errors ignored)
        // and then tested for write access. Every other path must not itself be a directory and
        // needs a writable parent.
        if (options.mode == eMode::kFrames && path == &options.output) {
            fs::create_directories(absolute, ignored);
            if (!writableDirectory(absolute)) {
                error = "cannot write frames into " + *path;
                return false;
            }
        } else if (fs::is_directory(absolute) || !writableDirectory(absolute.parent_path())) {
            error = "cannot write " + *path;
            return false;
        }
        *path = absolute.string();
    }
    // std::system runs the shell's command -v, and a non-zero status means ffmpeg is not on the
    // PATH.
    if (options.mode == eMode::kVideo &&
        std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        error = "--video needs ffmpeg, which is not installed (Debian package ffmpeg)";
        return false;
    }
    return true;
}

const char* captureUsage()
{
    return "usage: quorvane-capture [--run-dir DIR] [--fps N] [--from MS] [--to MS] [--scale N] [--hud]\n"
           "                        [--gl desktop|es3] MODE\n"
           "modes:\n"
           "  --frames DIR         every frame as DIR/frame_NNNNN.png\n"
           "  --video FILE.mp4     H.264 video with the music (needs ffmpeg)\n"
           "  --at MS -o FILE.png  the one frame at demo time MS\n"
           "  --sheet FILE.png     thumbnails every --every S seconds (default 10), labelled\n"
           "  --benchmark          render as fast as possible; per-segment figures (--json FILE);\n"
           "                       with --profile also the cost of every view, post step and the\n"
           "                       heaviest nodes (GL finished around each: slower frames)\n"
           "  --hud                over any mode: demo time, scene, frame cost and progress\n"
           "  --gl es3             draw on an OpenGL ES 3.0 context (default: desktop OpenGL)\n"
           "defaults: --fps 30 --from 0 --to 184000 --scale 1; --run-dir: the working directory when it\n"
           "          is a run directory, else share/quorvane beside the tool's bin/, else the build's run/\n";
}

} // namespace capture
