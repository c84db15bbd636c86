// Runs of a mesh's triangles with bounding spheres, and what the mesh says of its vertex stage
// when it asks for them: the renderer leaves out the runs that lie wholly outside the view.
#pragma once

#include "math/cVec3f.h"
#include "scene/cSpatialNode.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace qvr {

class cGeometryNode;

//! How far a mesh's vertex stage may move a vertex, in any coordinate of the mesh's own units,
//! from where the node and camera matrices put it: what the mesh declares with its culling runs.
class cCullingReach {
public:
    //! Every vertex stays where the matrices put it.
    static cCullingReach still() { return cCullingReach(0.0f); }
    //! A vertex may be lifted or moved by at most reach (not a number counts as unbounded).
    static cCullingReach within(float reach) { return cCullingReach(reach >= 0.0f ? reach : HUGE_VALF); }

    float reach() const { return mReach; }
    bool isStill() const { return mReach == 0.0f; }

private:
    explicit cCullingReach(float reach) : mReach(reach) {}
    float mReach;
};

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

} // namespace qvr
