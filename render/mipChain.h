// A texture's mip chain made by the engine, the same on every context: the picture brought to
// power-of-two sides as GLU did (the nearest power of two of each side), then
// halved level by level down to 1 x 1, each texel the mean of the two or four below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvr {

struct cMipLevel {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // rows bottom first as given, tightly packed
};

//! GLU's choice of a power-of-two side for a texture side: the power of two nearest to it.
int32_t nearestPowerOfTwo(int32_t side);

//! The levels of an image of components bytes per texel (1-4); empty for an empty or malformed
//! image (pixels shorter than width x height x components). Without below, only the first level
//! (for a texture that is never sampled below it).
std::vector<cMipLevel> buildMipChain(const uint8_t* pixels, size_t size, int32_t width, int32_t height,
                                     int32_t components, bool below = true);

} // namespace qvr
