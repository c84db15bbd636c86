// Runs of a mesh's triangles with bounding spheres.
#include "scene/triangleChunks.h"

#include "scene/cGeometryNode.h"

#include <algorithm>
#include <cmath>

namespace qvr {

// Worked example: lo (0,0,0) and hi (2,2,1) give size (2,2,1) of length 3, so radius 1.5 and
// centre (1,1,0.5).
void sphereAroundBox(const cVec3f& lo, const cVec3f& hi, cVec3f& centre, float& radius)
{
    cVec3f size = hi;
    size.subtract(lo);
    radius = size.length() * 0.5f;
    centre = lo.plus(size.scaled(0.5f));
}

std::vector<cTriangleChunk> buildTriangleChunks(const cGeometryNode& mesh, uint32_t trianglesPerChunk)
{
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    const cVec3Array& positions = mesh.getPositions();
    std::vector<cTriangleChunk> chunks;
    // A zero run length would leave first stuck at 0 and loop forever, so it gives an empty list
    // instead.
    if (trianglesPerChunk == 0) {
        return chunks;
    }
    for (size_t first = 0; first < triangles.size(); first += trianglesPerChunk) {
        // The last run is clamped: 10 triangles at 4 per chunk give runs 0..3, 4..7 and 8..9.
        const size_t end = std::min(triangles.size(), first + trianglesPerChunk);
        // Starting at plus and minus infinity lets the first vertex replace both bounds.
        cVec3f lo(HUGE_VALF, HUGE_VALF, HUGE_VALF);
        cVec3f hi(-HUGE_VALF, -HUGE_VALF, -HUGE_VALF);
        for (size_t t = first; t < end; ++t) {
            for (uint32_t index : triangles[t]) {
                if (index >= positions.size()) {
                    // One out-of-range index discards every run already built, not just this one.
                    return {};
                }
                // As fmin and fmax (a coordinate that is not a number is passed over), without
                // their library calls: lo and hi are never NaN.
                const cVec3f& p = positions[index];
                lo.set(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y, p.z < lo.z ? p.z : lo.z);
                hi.set(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y, p.z > hi.z ? p.z : hi.z);
            }
        }
        cTriangleChunk chunk;
        chunk.first = static_cast<uint32_t>(first);
        chunk.count = static_cast<uint32_t>(end - first);
        sphereAroundBox(lo, hi, chunk.centre, chunk.radius);
        // If a run's coordinates are all NaN, its bounds stay infinite and the radius is infinite,
        // which also empties the whole list.
        if (!std::isfinite(chunk.radius)) {
            return {};
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

} // namespace qvr
