// Frames of the show compared with their references.
#include "tests/support/lookCheck.h"

#include "resources/cPngLoader.h"
#include "tests/support/testSupport.h"
#include "tests/support/xSession.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace qvr::test {

// A file that cannot be opened, or any malformed line, yields an empty list with error set, so a
// caller cannot tell a bad file from an empty one by the list alone. For example, "1500 the title
// # first" gives ms 1500 and what "the title".
std::vector<cLookMoment> readLookMoments(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return {};
    }
    std::vector<cLookMoment> moments;
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        // Everything from the first '#' on is dropped, so a comment can follow a moment on the
        // same line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        cLookMoment moment;
        // A line that does not start with an integer is only accepted when it holds nothing but
        // spaces, tabs or a carriage return, which covers blank and comment-only lines in files
        // with CRLF line ends.
        if (!(words >> moment.ms)) {
            if (line.find_first_not_of(" \t\r") != std::string::npos) {
                error = path + ":" + std::to_string(number) + ": not \"ms what\"";
                return {};
            }
            continue;
        }
        // The rest of the line after leading whitespace is the description; trailing carriage
        // returns and spaces are trimmed after it.
        std::getline(words >> std::ws, moment.what);
        while (!moment.what.empty() && (moment.what.back() == '\r' || moment.what.back() == ' ')) {
            moment.what.pop_back();
        }
        moments.push_back(moment);
    }
    return moments;
}

cRgbImage readRgbPng(const std::string& path)
{
    cPngLoader loader;
    const cImage image = loader.load(path);
    cRgbImage rgb;
    // Only 3 or 4 bytes per pixel are accepted; any other layout gives an empty image, as an
    // unreadable file does.
    if (image.empty() || (image.bytesPerPixel != 3 && image.bytesPerPixel != 4)) {
        return rgb;
    }
    rgb.width = image.width;
    rgb.height = image.height;
    rgb.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            // The first three bytes of each pixel are copied, so an alpha channel is dropped.
            const uint8_t* from = &image.pixels[(static_cast<size_t>(y) * image.width + x) * image.bytesPerPixel];
            std::copy(from, from + 3, rgb.at(x, y));
        }
    }
    return rgb;
}

void writeRgbPng(const std::string& path, const cRgbImage& image)
{
    writePng(path, image.width, image.height, 3, image.rgb);
}

// An odd width or height loses its last column or row: 801 x 601 becomes 400 x 300. The +2 rounds
// the mean to nearest, so 10, 11, 11 and 11 sum to 43 and give 45 / 4 = 11.
cRgbImage halfSize(const cRgbImage& image)
{
    cRgbImage half;
    half.width = image.width / 2;
    half.height = image.height / 2;
    half.rgb.resize(static_cast<size_t>(half.width) * half.height * 3);
    for (int32_t y = 0; y < half.height; ++y) {
        for (int32_t x = 0; x < half.width; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t sum = image.at(2 * x, 2 * y)[c] + image.at(2 * x + 1, 2 * y)[c] +
                                    image.at(2 * x, 2 * y + 1)[c] + image.at(2 * x + 1, 2 * y + 1)[c];
                half.at(x, y)[c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

cLookDifference compareLook(const cRgbImage& reference, const cRgbImage& now, int32_t pixelThreshold)
{
    cLookDifference d;
    // Frames of different sizes, or a missing reference, get the worst result (PSNR 0, every pixel
    // of the larger frame changed, delta 255), so withinTolerance always rejects them.
    if (reference.width != now.width || reference.height != now.height || reference.empty()) {
        d.psnr = 0.0;
        d.changedPixels = std::max(reference.width * reference.height, now.width * now.height);
        d.largestDelta = 255;
        return d;
    }
    double squares = 0.0;
    for (int32_t y = 0; y < now.height; ++y) {
        for (int32_t x = 0; x < now.width; ++x) {
            int32_t largest = 0;
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t delta = std::abs(reference.at(x, y)[c] - now.at(x, y)[c]);
                squares += static_cast<double>(delta) * delta;
                largest = std::max(largest, delta);
            }
            d.largestDelta = std::max(d.largestDelta, largest);
            if (largest > pixelThreshold) {
                // The first changed pixel seeds the box, replacing the default where x0 > x1 marks
                // an empty box.
                if (d.changedPixels++ == 0) {
                    d.x0 = d.x1 = x;
                    d.y0 = d.y1 = y;
                }
                d.x0 = std::min(d.x0, x);
                d.x1 = std::max(d.x1, x);
                d.y0 = std::min(d.y0, y);
                d.y1 = std::max(d.y1, y);
            }
        }
    }
    // The mean runs over every channel of every pixel: on a 400 x 300 frame with one channel off
    // by 255, mse is 65025 / 360000, so PSNR is 10 log10(360000), about 55.6 dB.
    const double mse = squares / (static_cast<double>(now.width) * now.height * 3);
    d.psnr = mse == 0.0 ? std::numeric_limits<double>::infinity() : 10.0 * std::log10(255.0 * 255.0 / mse);
    return d;
}

bool withinTolerance(const cLookDifference& d, const cLookTolerance& tolerance)
{
    // Both limits must hold; with the defaults, PSNR at least 45 dB and at most 24 pixels past the
    // threshold.
    return d.psnr >= tolerance.minPsnr && d.changedPixels <= tolerance.maxChangedPixels;
}

cRgbImage reviewStrip(const cRgbImage& reference, const cRgbImage& now, int32_t pixelThreshold)
{
    // The panel size follows the new frame, or the reference when no new frame exists; each of the
    // three panels starts black.
    const cRgbImage& shape = now.empty() ? reference : now;
    cRgbImage strip;
    strip.width = shape.width * 3;
    strip.height = shape.height;
    strip.rgb.assign(static_cast<size_t>(strip.width) * strip.height * 3, 0);
    const bool comparable = reference.width == now.width && reference.height == now.height;
    for (int32_t y = 0; y < shape.height; ++y) {
        for (int32_t x = 0; x < shape.width; ++x) {
            if (comparable || !reference.empty()) {
                // The reference is copied only when its size matches the panel, so a reference of
                // another size leaves the left panel black.
                if (reference.width == shape.width && reference.height == shape.height) {
                    std::copy(reference.at(x, y), reference.at(x, y) + 3, strip.at(x, y));
                }
            }
            if (!now.empty()) {
                std::copy(now.at(x, y), now.at(x, y) + 3, strip.at(shape.width + x, y));
            }
            // Without two frames of the same size there is no difference to draw, and the right
            // panel stays black.
            if (!comparable) {
                continue;
            }
            uint8_t* out = strip.at(2 * shape.width + x, y);
            int32_t largest = 0;
            for (int32_t c = 0; c < 3; ++c) {
                const int32_t delta = std::abs(reference.at(x, y)[c] - now.at(x, y)[c]);
                largest = std::max(largest, delta);
                // The difference is scaled by 4 and clamped, so a delta of 30 shows as 120 and any
                // delta of 64 or more as 255; pixels past the threshold are painted pure red
                // instead.
                out[c] = static_cast<uint8_t>(std::min(255, delta * 4));
            }
            if (largest > pixelThreshold) {
                out[0] = 255;
                out[1] = out[2] = 0;
            }
        }
    }
    return strip;
}

cRgbImage captureLook(const std::string& captureBin, const std::string& runDir, int32_t ms,
                      const std::string& fullPath, std::string& log, const std::string& extraOptions)
{
    // Redirecting stderr into the pipe and discarding stdout leaves only the tool's messages in
    // log, and the appended echo ends it with "status N".
    log = shell("'" + captureBin + "' --run-dir '" + runDir + "' " + extraOptions + " --at " + std::to_string(ms) +
                " -o '" + fullPath + "' 2>&1 >/dev/null; echo \"status $?\"");
    // Only an exit status of 0 passes: "status 10" ends in "tatus 10" and fails the comparison of
    // the last 8 characters.
    if (log.size() < 8 || log.compare(log.size() - 8, 8, "status 0") != 0) {
        return {};
    }
    const cRgbImage full = readRgbPng(fullPath);
    // The full-size file is read back and halved, so an 800 x 600 capture is compared at 400 x
    // 300.
    return full.empty() ? full : halfSize(full);
}

} // namespace qvr::test
