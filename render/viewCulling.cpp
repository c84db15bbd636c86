// The view volume and the triangle runs of a mesh that may be in it.
#include "render/viewCulling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qvr {

cViewVolume cViewVolume::fromClipMatrix(const float clip[16])
{
    cViewVolume volume;
    // Row i of the column-major matrix.
    const auto row = [clip](int i) {
        return std::array<double, 4>{clip[i], clip[4 + i], clip[8 + i], clip[12 + i]};
    };
    const std::array<double, 4> w = row(3);
    int32_t plane = 0;
    // Six planes, in the order +x, -x, +y, -y, +z, -z: a point is inside where w + r and w - r of
    // its clip coordinates are both at least zero.
    for (int axis = 0; axis < 3; ++axis) {
        const std::array<double, 4> r = row(axis);
        for (double sign : {1.0, -1.0}) {
            std::array<double, 4>& p = volume.mPlanes[static_cast<size_t>(plane++)];
            for (size_t k = 0; k < 4; ++k) {
                p[k] = w[k] + sign * r[k];
            }
            const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // A degenerate or non-finite plane gives an invalid default volume, whose excludes is
            // always false, so nothing is left out.
            if (!(length > 1e-12) || !std::isfinite(length) || !std::isfinite(p[3])) {
                return cViewVolume{};
            }
            // Dividing by the normal's length makes the plane value a signed distance in position
            // units, comparable with a sphere radius.
            for (double& v : p) {
                v /= length;
            }
        }
    }
    volume.mValid = true;
    return volume;
}

bool cViewVolume::excludes(const cVec3f& centre, float radius) const
{
    if (!mValid || !std::isfinite(radius)) {
        return false;
    }
    // A margin well above float rounding of the clip coordinates the rasteriser computes.
    const double reach = static_cast<double>(radius) * 1.01 + 0.01;
    for (const std::array<double, 4>& p : mPlanes) {
        const double distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
        // One plane with the whole sphere behind it suffices; a NaN distance compares false and
        // the chunk is kept.
        if (distance < -reach) {
            return true;
        }
    }
    return false;
}

std::vector<cTriangleRange> visibleTriangleRanges(const std::vector<cTriangleChunk>& chunks,
                                                  const std::vector<cTriangleRange>* ranges,
                                                  uint32_t triangleCount, const cViewVolume& volume,
                                                  bool bridge)
{
    const std::vector<cTriangleRange> all{{0, triangleCount}};
    // A null ranges means the whole mesh.
    const std::vector<cTriangleRange>& wanted = ranges ? *ranges : all;
    // Each chunk is tested once here, not once per range that touches it.
    std::vector<bool> excluded(chunks.size());
    for (size_t c = 0; c < chunks.size(); ++c) {
        excluded[c] = volume.excludes(chunks[c].centre, chunks[c].radius);
    }
    std::vector<cTriangleRange> out;
    // A piece that starts where the last output range ends extends it, so pieces of neighbouring
    // ranges merge into one.
    const auto keep = [&out](uint64_t first, uint64_t end) {
        if (end <= first) {
            return;
        }
        if (!out.empty() && uint64_t{out.back().first} + out.back().count == first) {
            out.back().count += static_cast<uint32_t>(end - first);
        } else {
            out.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(end - first)});
        }
    };
    for (const cTriangleRange& r : wanted) {
        const uint64_t first = r.first;
        // The end is clipped to triangleCount; a range starting past it yields nothing, as end <=
        // first.
        const uint64_t end = std::min<uint64_t>(first + r.count, triangleCount);
        // The pieces of this range start at out[from] (or in the piece before, when the first
        // one joined it).
        size_t from = out.size();
        // The first chunk that ends after the range starts.
        auto c = std::upper_bound(chunks.begin(), chunks.end(), first,
                                  [](uint64_t t, const cTriangleChunk& k) { return t < uint64_t{k.first} + k.count; });
        uint64_t at = first;
        // Triangles before the first chunk or after the last are not covered: drawn as asked.
        if (c == chunks.end() || c->first > at) {
            const uint64_t until = c == chunks.end() ? end : std::min<uint64_t>(end, c->first);
            keep(at, until);
            at = until;
        }
        // Triangles no chunk covers are always kept; an excluded chunk only advances at.
        for (; c != chunks.end() && at < end && c->first < end; ++c) {
            const uint64_t chunkEnd = std::min<uint64_t>(uint64_t{c->first} + c->count, end);
            if (c->first > at) {
                keep(at, c->first);  // a gap between chunks
                at = c->first;
            }
            if (!excluded[static_cast<size_t>(c - chunks.begin())]) {
                keep(at, chunkEnd);
            }
            at = chunkEnd;
        }
        keep(at, end);
        // When this range's first piece joined the previous output range, that range is where the
        // pieces begin.
        if (from > 0 && from <= out.size() && uint64_t{out[from - 1].first} + out[from - 1].count > first) {
            --from;
        }
        // Bridging trades culled triangles for fewer ranges: range {0, 300} over chunks of 100
        // with the middle one excluded gives {0, 100} and {200, 100}, bridged back to {0, 300}.
        if (bridge && out.size() > from + 1) {
            out[from].count = out.back().first + out.back().count - out[from].first;
            out.resize(from + 1);
        }
    }
    return out;
}

std::vector<cTriangleRange> joinedAcrossGaps(const std::vector<cTriangleRange>& ranges, uint32_t maxGap)
{
    std::vector<cTriangleRange> out;
    for (const cTriangleRange& r : ranges) {
        if (r.count == 0) {
            continue;
        }
        if (!out.empty()) {
            const uint64_t end = uint64_t{out.back().first} + out.back().count;
            // A range joins the previous one only when it starts at or after its end, within
            // maxGap, and the joined count fits 32 bits: {0, 10} and {15, 5} with maxGap 5 become
            // {0, 20}. Overlapping or earlier ranges stay apart.
            if (r.first >= end && r.first - end <= maxGap && uint64_t{r.first} + r.count - out.back().first <= UINT32_MAX) {
                out.back().count = r.first + r.count - out.back().first;
                continue;
            }
        }
        out.push_back(r);
    }
    return out;
}

std::vector<std::vector<cTriangleRange>> trianglePieces(const std::vector<cTriangleRange>& ranges, uint64_t total,
                                                        uint64_t maxTriangles)
{
    // A maxTriangles of zero means pieces without a limit.
    const uint64_t most = maxTriangles > 0 ? maxTriangles : UINT64_MAX;
    std::vector<std::vector<cTriangleRange>> pieces;
    uint64_t room = 0;  // triangles the last piece can still take
    for (const cTriangleRange& r : ranges) {
        uint64_t first = r.first;
        // A range is clipped to total, and one starting at or past it adds nothing.
        const uint64_t end = first < total ? std::min<uint64_t>(first + r.count, total) : first;
        while (first < end) {
            if (room == 0) {
                pieces.emplace_back();
                room = most;
            }
            // A range may be split across pieces: {0, 5} and {10, 5} with maxTriangles 4 give [{0,
            // 4}], [{4, 1}, {10, 3}] and [{13, 2}].
            const uint64_t count = std::min(end - first, room);
            pieces.back().push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count)});
            room -= count;
            first += count;
        }
    }
    return pieces;
}

} // namespace qvr
