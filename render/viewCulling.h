// The view volume a draw is tested against: a run of a mesh's triangles that lies wholly outside
// it is left out of the draw. Every triangle of such a run would be clipped away entirely, so the
// picture is the same to the pixel; only the vertex and set-up work for it is saved.
#pragma once

#include "scene/cSpatialNode.h"
#include "scene/triangleChunks.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvr {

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
//! chunks the volume excludes; adjacent survivors are merged, order is kept. With bridge, what
//! survives of each given range is drawn as one range, from its first surviving triangle to its
//! last: the excluded chunks between them lie wholly outside the view and draw nothing, and a
//! GPU pays more for a draw call than for triangles it clips.
std::vector<cTriangleRange> visibleTriangleRanges(const std::vector<cTriangleChunk>& chunks,
                                                  const std::vector<cTriangleRange>* ranges,
                                                  uint32_t triangleCount, const cViewVolume& volume,
                                                  bool bridge = false);

//! Ranges in order, with neighbours at most maxGap triangles apart drawn as one, the gap with
//! them. Only for gaps that leave the picture as it is: runs outside the view, and what a node's
//! own ranges leave out (its shader discards every fragment there). A range that does not start
//! after the one before it is kept apart.
std::vector<cTriangleRange> joinedAcrossGaps(const std::vector<cTriangleRange>& ranges, uint32_t maxGap);

//! The ranges (clamped to a mesh of total triangles, empty ones dropped) cut into pieces of at
//! most maxTriangles triangles each, in order: every triangle once, a range split where a piece
//! fills up. A maxTriangles of 0 cuts nothing.
std::vector<std::vector<cTriangleRange>> trianglePieces(const std::vector<cTriangleRange>& ranges, uint64_t total,
                                                        uint64_t maxTriangles);

} // namespace qvr
