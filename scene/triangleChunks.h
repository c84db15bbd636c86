// Runs of a mesh's triangles with bounding spheres, and the view volume they are tested against:
// a run that lies wholly outside the view is left out of the draw. Every triangle of such a run
// would be clipped away entirely, so the picture is the same to the pixel; only the vertex and
// set-up work for it is saved.
#pragma once

#include "math/cVec3f.h"
#include "scene/cSpatialNode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvr {

class cGeometryNode;

//! Consecutive triangles of a mesh and the sphere around the vertices they use.
struct cTriangleChunk {
    uint32_t first = 0;
    uint32_t count = 0;
    cVec3f centre;
    float radius = 0.0f;
};

//! The sphere around the box lo..hi: its centre and half its diagonal.
void sphereAroundBox(const cVec3f& lo, const cVec3f& hi, cVec3f& centre, float& radius);

//! Splits the triangle list into runs of trianglesPerChunk (the last may be shorter), each with
//! the centre and half diagonal of its vertices' box. Triangles naming a vertex that does not
//! exist give an empty list (such a mesh is never culled).
std::vector<cTriangleChunk> buildTriangleChunks(const cGeometryNode& mesh, uint32_t trianglesPerChunk);

//! The six planes of a view volume in the space of the matrix it was taken from.
class cViewVolume {
public:
    //! From a column-major clip matrix (projection * modelview): a point p of the mesh is inside
    //! when -w <= x, y, z <= w for (x, y, z, w) = clip * (p, 1).
    static cViewVolume fromClipMatrix(const float clip[16]);
    //! Whether the sphere lies wholly on the outer side of one of the planes. Leaning to "no":
    //! a sphere touching a plane, or a volume that cannot be told (a degenerate matrix), counts
    //! as inside.
    bool excludes(const cVec3f& centre, float radius) const;

private:
    std::array<std::array<double, 4>, 6> mPlanes{};
    bool mValid = false;
};

//! The triangles to draw: the given ranges (all triangles when ranges is null) without the
//! chunks the volume excludes; adjacent survivors are merged, order is kept.
std::vector<cTriangleRange> visibleTriangleRanges(const std::vector<cTriangleChunk>& chunks,
                                                  const std::vector<cTriangleRange>* ranges,
                                                  uint32_t triangleCount, const cViewVolume& volume);

} // namespace qvr
