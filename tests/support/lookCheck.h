// The look check: frames of the show at fixed moments, kept as references in the repository and
// compared with what the capture tool renders now.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvr::test {

//! 8-bit RGB, rows top first.
struct cRgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return rgb.empty(); }
    uint8_t* at(int32_t x, int32_t y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* at(int32_t x, int32_t y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

//! A moment of the show the check guards: its demo time and what it shows.
struct cLookMoment {
    int32_t ms = 0;
    std::string what;
};

//! How two frames differ.
struct cLookDifference {
    //! Peak signal to noise ratio over all channels in dB; infinite for identical frames.
    double psnr = 0.0;
    //! Pixels with a channel that differs by more than the pixel threshold.
    int32_t changedPixels = 0;
    int32_t largestDelta = 0;
    //! The box around the changed pixels (x0 > x1 when there are none).
    int32_t x0 = 1, y0 = 1, x1 = 0, y1 = 0;
};

//! What the check accepts: llvmpipe's code follows the machine's vector units, so a frame can
//! differ in the last bits of a few colours or an edge pixel; anything drawn or lost is far more.
struct cLookTolerance {
    double minPsnr = 45.0;
    int32_t pixelThreshold = 40;
    int32_t maxChangedPixels = 24;
};

//! The moments file: one "ms what" line each; '#' starts a comment. Empty on a malformed line.
std::vector<cLookMoment> readLookMoments(const std::string& path, std::string& error);

//! An RGB or RGBA PNG as RGB; empty when it cannot be read.
cRgbImage readRgbPng(const std::string& path);
void writeRgbPng(const std::string& path, const cRgbImage& image);

//! Half the width and height, each pixel the rounded mean of a 2 x 2 block.
cRgbImage halfSize(const cRgbImage& image);

cLookDifference compareLook(const cRgbImage& reference, const cRgbImage& now, int32_t pixelThreshold);
bool withinTolerance(const cLookDifference& d, const cLookTolerance& tolerance);

//! Reference, new frame and their difference (times 4, changed pixels marked red) side by side.
cRgbImage reviewStrip(const cRgbImage& reference, const cRgbImage& now, int32_t pixelThreshold);

//! Renders the moment with the capture tool at 800 x 600 into fullPath and returns it at
//! 400 x 300; empty (and the tool's output in log) when the tool fails.
cRgbImage captureLook(const std::string& captureBin, const std::string& runDir, int32_t ms,
                      const std::string& fullPath, std::string& log, const std::string& extraOptions = "");

} // namespace qvr::test
