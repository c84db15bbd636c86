// The look check's program: renders the guarded moments of the show with the capture tool and
// compares them with the reference frames, or (--refresh) replaces the references on purpose and
// writes a review picture of what changed.
//
//   qvr_look_check --capture BIN --run-dir DIR --reference DIR --out DIR [--refresh]
//                  [--gl desktop|es3] [--beside DIR]
//
// --gl is handed to the capture tool; --beside names the frames of another run (its --out) to
// print, for every moment, the PSNR between the two.
//
// Status 0 when every frame is within the tolerance (or was refreshed), 1 when one is not,
// 2 on bad arguments or a capture that fails.
#include "tests/support/lookCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

using namespace qvr::test;

namespace {

// Holds the values of the command-line options; the empty string means an option was not given.
struct cArguments {
    std::string capture, runDir, reference, out, gl, beside;
    bool refresh = false;
};

bool parse(int argc, char** argv, cArguments& a)
{
    // Each option that takes a value points at its field, so a repeated option keeps its last
    // value.
    const std::map<std::string, std::string*> values = {
        {"--capture", &a.capture}, {"--run-dir", &a.runDir}, {"--reference", &a.reference}, {"--out", &a.out},
        {"--gl", &a.gl},           {"--beside", &a.beside}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--refresh") {
            a.refresh = true;
        } else if (values.count(arg) && i + 1 < argc) {
            *values.at(arg) = argv[++i];
        } else {
            // Reached for an unknown option, or for a value option that is last on the line with
            // no value after it.
            std::fprintf(stderr, "qvr_look_check: unknown or incomplete option %s\n", arg.c_str());
            return false;
        }
    }
    // --gl and --beside may be left out; the other four options must be present.
    return !a.capture.empty() && !a.runDir.empty() && !a.reference.empty() && !a.out.empty();
}

// hadReference tells a new moment from a changed one, since both can carry a PSNR of 0.
struct cResult {
    cLookMoment moment;
    cLookDifference difference;
    bool hadReference = false;
};

std::string describe(const cResult& r, const cLookTolerance& tolerance)
{
    char line[256];
    const cLookDifference& d = r.difference;
    // The PSNR keeps the first five characters of std::to_string, so 47.123456 prints as "47.12
    // dB"; an infinite PSNR prints as "identical".
    const std::string psnr = std::isinf(d.psnr) ? "identical" : std::to_string(d.psnr).substr(0, 5) + " dB";
    std::snprintf(line, sizeof line, "%7d ms  %-34s %-10s %5d px > %d (largest %3d)", r.moment.ms,
                  r.moment.what.c_str(), r.hadReference ? psnr.c_str() : "new", d.changedPixels,
                  tolerance.pixelThreshold, d.largestDelta);
    std::string text = line;
    // A moment without a reference gets a short line that only says "new", replacing the full line
    // built above.
    if (!r.hadReference) {
        char first[128];
        std::snprintf(first, sizeof first, "%7d ms  %-34s new", r.moment.ms, r.moment.what.c_str());
        return first;
    }
    // The box is shown only when some pixel passed the threshold, because the default box is
    // empty.
    if (d.changedPixels > 0) {
        text += "  in x " + std::to_string(d.x0) + ".." + std::to_string(d.x1) + ", y " +
                std::to_string(d.y0) + ".." + std::to_string(d.y1);
    }
    return text;
}

// The review strips of the changed frames one under another.
cRgbImage stack(const std::vector<cRgbImage>& strips)
{
    // The sheet is as wide as the widest strip and as tall as all strips together, and narrower
    // strips leave black on their right. Copying row by row keeps each strip's own width.
    cRgbImage all;
    for (const cRgbImage& s : strips) {
        all.width = std::max(all.width, s.width);
        all.height += s.height;
    }
    all.rgb.assign(static_cast<size_t>(all.width) * all.height * 3, 0);
    int32_t top = 0;
    for (const cRgbImage& s : strips) {
        for (int32_t y = 0; y < s.height; ++y) {
            std::copy(s.at(0, y), s.at(0, y) + static_cast<size_t>(s.width) * 3, all.at(0, top + y));
        }
        top += s.height;
    }
    return all;
}

} // namespace

// Every moment is captured, saved, compared and optionally refreshed in file order; the results
// are printed worst first after the loop.
int main(int argc, char** argv)
{
    cArguments a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr, "usage: qvr_look_check --capture BIN --run-dir DIR --reference DIR --out DIR "
                             "[--refresh] [--gl desktop|es3] [--beside DIR]\n");
        return 2;
    }
    std::string error;
    // The moments file lives beside the reference frames. An empty list fails with the read error,
    // or with "no moments" when the file had no moment lines.
    const std::vector<cLookMoment> moments = readLookMoments(a.reference + "/moments.txt", error);
    if (moments.empty()) {
        std::fprintf(stderr, "qvr_look_check: %s\n", error.empty() ? "no moments" : error.c_str());
        return 2;
    }
    // The output directory must exist before the capture tool writes full-size frames into it.
    std::filesystem::create_directories(a.out);
    const cLookTolerance tolerance;
    std::vector<cResult> results;
    std::vector<cRgbImage> changed;
    for (const cLookMoment& moment : moments) {
        const std::string name = std::to_string(moment.ms) + ".png";
        std::string log;
        // The capture goes to full-<ms>.png. Its halved copy is saved as <ms>.png, and the
        // full-size file is removed afterwards.
        const cRgbImage now = captureLook(a.capture, a.runDir, moment.ms, a.out + "/full-" + name, log,
                                          a.gl.empty() ? "" : "--gl " + a.gl);
        if (now.empty()) {
            std::fprintf(stderr, "qvr_look_check: the capture of %d ms failed:\n%s\n", moment.ms, log.c_str());
            return 2;
        }
        writeRgbPng(a.out + "/" + name, now);
        std::filesystem::remove(a.out + "/full-" + name);
        const std::string referencePath = a.reference + "/" + name;
        const bool hadReference = std::filesystem::exists(referencePath);
        // A missing reference becomes an empty image, which compareLook turns into the worst
        // result. Without --refresh, that counts as a failure.
        const cRgbImage reference = hadReference ? readRgbPng(referencePath) : cRgbImage();
        cResult r{moment, compareLook(reference, now, tolerance.pixelThreshold), hadReference};
        // Every frame that is not identical gets a review strip, including those within the
        // tolerance.
        if (!std::isinf(r.difference.psnr)) {
            const cRgbImage strip = reviewStrip(reference, now, tolerance.pixelThreshold);
            writeRgbPng(a.out + "/review-" + name, strip);
            changed.push_back(strip);
        }
        if (!a.beside.empty()) {
            // The other run's frames use the same <ms>.png names as --out; a missing one prints
            // "no frame".
            const cRgbImage other = readRgbPng(a.beside + "/" + name);
            const cLookDifference d = compareLook(other, now, tolerance.pixelThreshold);
            std::printf("beside %s: %7d ms  %s\n", a.beside.c_str(), moment.ms,
                        other.empty() ? "no frame"
                        : std::isinf(d.psnr) ? "identical"
                                             : (std::to_string(d.psnr).substr(0, 5) + " dB, " +
                                                std::to_string(d.changedPixels) + " px > 40").c_str());
        }
        // The reference is replaced only after the comparison, so the printed results and the
        // review still show the old reference against the new frame.
        if (a.refresh) {
            std::filesystem::copy_file(a.out + "/" + name, referencePath,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        results.push_back(r);
    }
    // Worst first.
    std::stable_sort(results.begin(), results.end(),
                     [](const cResult& x, const cResult& y) { return x.difference.psnr < y.difference.psnr; });
    // Frames are also counted as failed under --refresh, but that mode returns 0 before the count
    // is used.
    int32_t failed = 0;
    for (const cResult& r : results) {
        const bool ok = withinTolerance(r.difference, tolerance);
        failed += ok ? 0 : 1;
        // Under --refresh the label only says whether the frame changed; otherwise it says whether
        // the frame is within the tolerance.
        std::printf("%s %s\n", a.refresh ? (std::isinf(r.difference.psnr) ? "same   " : "CHANGED")
                                         : (ok ? "ok     " : "DIFFERS"),
                    describe(r, tolerance).c_str());
    }
    // review.png stacks the strips in moment order, not in the sorted order of the printed lines.
    if (!changed.empty()) {
        writeRgbPng(a.out + "/review.png", stack(changed));
        std::printf("review (reference | now | difference x4, red above %d): %s/review.png\n",
                    tolerance.pixelThreshold, a.out.c_str());
    }
    // Refreshing always ends with status 0, whatever the differences were.
    if (a.refresh) {
        std::printf("%zu references written to %s; %zu of them changed\n", results.size(),
                    a.reference.c_str(), changed.size());
        return 0;
    }
    std::printf("%d of %zu frames outside the tolerance (PSNR >= %.0f dB, at most %d pixels off by more than %d)\n",
                failed, results.size(), tolerance.minPsnr, tolerance.maxChangedPixels, tolerance.pixelThreshold);
    // Status 1 when any frame, including a new one without a reference, is outside the tolerance.
    return failed == 0 ? 0 : 1;
}
