// Mip chains made by the engine.
#include "render/mipChain.h"

#include <algorithm>

namespace qvr {

namespace {

// The source texels one destination texel covers along an axis, and their shares of it.
struct cFootprint {
    // first is the leftmost source texel covered; weights holds the covered lengths of consecutive
    // texels from first on, and they sum to from / to.
    int32_t first = 0;
    std::vector<double> weights;
};

// Per destination index along an axis of from texels scaled to to: the area-weighted footprint.
std::vector<cFootprint> footprints(int32_t from, int32_t to)
{
    std::vector<cFootprint> out(static_cast<size_t>(to));
    // Destination texel d covers source interval [d * scale, (d + 1) * scale). With from = 3 and
    // to = 4, d = 1 covers [0.75, 1.5): texel 0 with weight 0.25, texel 1 with weight 0.5.
    const double scale = static_cast<double>(from) / to;
    for (int32_t d = 0; d < to; ++d) {
        const double lo = d * scale;
        const double hi = (d + 1) * scale;
        cFootprint& f = out[static_cast<size_t>(d)];
        f.first = static_cast<int32_t>(lo);
        // s < from keeps a rounded hi on the last texel from reaching one texel past the source.
        for (int32_t s = f.first; s < hi && s < from; ++s) {
            f.weights.push_back(std::min<double>(hi, s + 1) - std::max<double>(lo, s));
        }
    }
    return out;
}

// The image scaled to width x height: each new texel the area-weighted mean of the old texels
// its footprint covers (a box filter), rounded.
cMipLevel scaled(const cMipLevel& from, int32_t width, int32_t height, int32_t components)
{
    // sum has four slots, enough because buildMipChain accepts at most four components.
    cMipLevel to{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * components)};
    const std::vector<cFootprint> columns = footprints(from.width, width);
    const std::vector<cFootprint> rows = footprints(from.height, height);
    double sum[4];
    for (int32_t y = 0; y < height; ++y) {
        const cFootprint& row = rows[static_cast<size_t>(y)];
        for (int32_t x = 0; x < width; ++x) {
            const cFootprint& column = columns[static_cast<size_t>(x)];
            std::fill(sum, sum + 4, 0.0);
            double area = 0.0;
            for (size_t j = 0; j < row.weights.size(); ++j) {
                // Start of this row's run at column.first; the covered source texels of the row
                // lie next to each other.
                const uint8_t* line =
                    &from.pixels[(static_cast<size_t>(row.first + static_cast<int32_t>(j)) * from.width + column.first) *
                                 components];
                for (size_t i = 0; i < column.weights.size(); ++i) {
                    const double w = row.weights[j] * column.weights[i];
                    for (int32_t c = 0; c < components; ++c) {
                        sum[c] += w * line[i * static_cast<size_t>(components) + static_cast<size_t>(c)];
                    }
                    area += w;
                }
            }
            uint8_t* out = &to.pixels[(static_cast<size_t>(y) * width + x) * components];
            for (int32_t c = 0; c < components; ++c) {
                // Dividing by the total weight turns the sum into a mean, and adding 0.5 before
                // truncation rounds halves up. A zero area gives 0.
                out[c] = static_cast<uint8_t>(area > 0.0 ? sum[c] / area + 0.5 : 0.0);
            }
        }
    }
    return to;
}

// Half the size (a side of 1 stays 1): the mean of each 2 x 2 block, rounded to nearest, or of
// each pair when one side is 1.
cMipLevel halved(const cMipLevel& from, int32_t components)
{
    // Odd sides drop their last column or row: width 5 gives 2 texels from source columns 0 to 3,
    // and column 4 is unused.
    const int32_t width = std::max(1, from.width / 2);
    const int32_t height = std::max(1, from.height / 2);
    cMipLevel to{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * components)};
    const auto at = [&](int32_t x, int32_t y, int32_t c) {
        return static_cast<int32_t>(from.pixels[(static_cast<size_t>(y) * from.width + x) * components + c]);
    };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* out = &to.pixels[(static_cast<size_t>(y) * width + x) * components];
            for (int32_t c = 0; c < components; ++c) {
                if (from.width > 1 && from.height > 1) {
                    // Adding 2 rounds the quarter to nearest: 1+1+1+2 = 5 gives 1, and 1+2+2+2 = 7
                    // gives 2. The pair means below have no rounding term, so (1 + 2) / 2 gives 1.
                    out[c] = static_cast<uint8_t>(
                        (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                         at(2 * x + 1, 2 * y + 1, c) + 2) / 4);
                } else if (from.width > 1) {
                    out[c] = static_cast<uint8_t>((at(2 * x, 0, c) + at(2 * x + 1, 0, c)) / 2);
                } else {
                    out[c] = static_cast<uint8_t>((at(0, 2 * y, c) + at(0, 2 * y + 1, c)) / 2);
                }
            }
        }
    }
    return to;
}

} // namespace

// Halves side until it reaches 1 and counts the doublings. Meeting 3 on the way returns the power
// above: values from 3 * 2^k up round up, lower ones round down. 95 gives 64, 96 gives 128, 6
// gives 8, 3 gives 4. A side of 0 or less gives 0.
int32_t nearestPowerOfTwo(int32_t side)
{
    if (side <= 0) {
        return 0;
    }
    int32_t power = 1;
    int32_t value = side;
    while (value > 1) {
        if (value == 3) {
            return power * 4;
        }
        value >>= 1;
        power *= 2;
    }
    return power;
}

std::vector<cMipLevel> buildMipChain(const uint8_t* pixels, size_t size, int32_t width, int32_t height,
                                     int32_t components, bool below)
{
    // Empty chain when there are no pixels, a side is not positive, components lies outside 1 to
    // 4, or size is smaller than width * height * components.
    if (!pixels || width <= 0 || height <= 0 || components < 1 || components > 4 ||
        size < static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(components)) {
        return {};
    }
    cMipLevel base{width, height,
                   std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * components)};
    // Each side independently: 100 x 60 becomes 128 x 64.
    const int32_t w = nearestPowerOfTwo(width);
    const int32_t h = nearestPowerOfTwo(height);
    std::vector<cMipLevel> levels;
    // Level 0 is the image moved as is when both sides are already powers of two, and resampled
    // otherwise. With below set, halving goes on until 1 x 1: from 128 x 64 that makes 8 levels.
    levels.push_back(w == width && h == height ? std::move(base) : scaled(base, w, h, components));
    while (below && (levels.back().width > 1 || levels.back().height > 1)) {
        levels.push_back(halved(levels.back(), components));
    }
    return levels;
}

} // namespace qvr
