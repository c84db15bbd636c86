// Triangles that cannot cover a pixel centre, left out before a draw.
//
// A rasteriser makes a fragment only where a pixel's centre lies inside a triangle, so a triangle
// whose screen box holds no pixel centre of the viewport draws nothing at all: no colour, no
// depth. Far tube trees and water planes are mostly such slivers, and a software rasteriser
// still transforms, clips and sets up every one of them on the thread that issues the draws.
// Here the same positions are projected once on the CPU, with an error bound well above the
// rounding of the rasteriser's own single-precision arithmetic, and only triangles that may
// still reach a pixel centre are kept, in their order: the picture is the same to the pixel.
// It holds for meshes whose vertex stage leaves every vertex where the node and camera matrices
// put it, drawn as filled triangles without multisampling.
//
// Within a view the same projection also leaves out triangles that nearer ones hide. The depth
// test throws away every fragment that is not nearer than what the depth buffer holds, so a
// triangle whose nearest possible depth lies behind the buffer at every pixel centre it could
// reach changes nothing at all. What the buffer holds is bounded from above on the CPU by the
// triangles drawn before it in the view that surely cover a centre and surely write their depth
// there, the farthest their depth can be; every other draw can only bring the buffer nearer.
#pragma once

#include "render/vertexStages.h"
#include "scene/cGeometryNode.h"
#include "scene/triangleChunks.h"

#include <cstdint>
#include <vector>

namespace qvr {

//! Where a view draws: the column-major matrices the vertex stage applies (modelview, then
//! projection) and the viewport in pixels.
struct cPixelGrid {
    float modelview[16] = {};
    float projection[16] = {};
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

//! The farthest depth the depth buffer of one viewport can hold at each pixel centre, as far as
//! the draws of a view have told it.
class cOcclusionDepth {
public:
    //! Starts over at the next draw that uses it: nothing is known then.
    void startOver()
    {
        mPending = true;
        mValid = false;
    }
    //! Nothing is known until the next start over (a draw it cannot follow may have written any
    //! depth).
    void forget()
    {
        mPending = false;
        mValid = false;
    }
    //! Whether a draw on that grid may use it; a pending start over happens here, for a depth
    //! buffer whose values are steps of quantum (none when quantum is not above 0).
    bool ready(const cPixelGrid& grid, double quantum);
    bool pending() const { return mPending; }

private:
    friend class cPixelCoverage;
    std::vector<float> mDepth;  // row after row from the viewport's lower left
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    double mQuantum = 0.0;
    bool mPending = false;
    bool mValid = false;
    bool mWritten = false;  // whether any centre holds a depth yet
};

//! How one draw meets the depth buffer.
struct cDepthUse {
    cOcclusionDepth* depth = nullptr;
    //! Its fragments are kept only where nearer than the buffer (the test on, LESS or LEQUAL).
    bool test = false;
    //! Those of its fragments that are made write their depth: the test as above, the mask on,
    //! no polygon offset, and a fragment stage that keeps every fragment of the triangles
    //! solidVertices allows.
    bool write = false;
    //! One flag per vertex: a triangle of three flagged vertices has no fragment discarded.
    //! Null: no fragment is ever discarded.
    const std::vector<uint8_t>* solidVertices = nullptr;
    //! The faces that are drawn, by their turn in window coordinates: 0 both, 1 counter-clockwise
    //! only, -1 clockwise only, 2 neither.
    int8_t facing = 0;
};

//! Keeps its work arrays between draws, so a frame of many draws allocates nothing.
class cPixelCoverage {
public:
    //! The indices (three per triangle, in the mesh's order) of the triangles in ranges that may
    //! cover a pixel centre of the grid's viewport. A triangle is kept whenever that cannot be
    //! told: a vertex behind or near the eye, far outside the view, or not a finite number.
    //! The mesh's culling chunks give the reach of its positions; without them everything is
    //! kept.
    //! With a depth use, triangles hidden behind what the view drew before are left out as well,
    //! and the kept ones that write their depth tell its buffer.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh,
                                                 const std::vector<cTriangleRange>& ranges,
                                                 const cPixelGrid& grid, const cDepthUse* depth = nullptr);
    //! The same for a mesh whose vertex stage moves its vertices, from where the stage puts
    //! them (and the mesh's position aliases). Everything is kept when the placement does not
    //! have one position per vertex or its slack or reach is negative or not a number.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh, const cStagePlacement& placement,
                                                 const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid,
                                                 const cDepthUse* depth = nullptr);
    //! How many triangles the last call left out as hidden.
    size_t hiddenCount() const { return mHidden; }

private:
    // positions: vertexCount of them; reach: the largest magnitude of any of their coordinates
    // (infinity when unknown); slack: how far the stage may put a vertex from its position;
    // aliases: vertexCount of them, or null.
    const std::vector<uint32_t>& covering(const cGeometryNode& mesh, const cVec3f* positions,
                                          const uint32_t* aliases, size_t vertexCount, double reach, double slack,
                                          const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid,
                                          const cDepthUse* depth);
    // The steps of covering: the grid and the error bounds for positions of that reach and
    // slack (false when nothing can be told); a fresh stamp for vertexCount vertices; the kept
    // triangles of one range written from out on, returning the end.
    bool setGrid(const cPixelGrid& grid, double reach, double slack);
    void newStamp(size_t vertexCount);
    uint32_t* keepRange(const std::vector<cTriangle>& triangles, const cTriangleRange& range, bool judged,
                        uint32_t* out);

    // Where a projected vertex surely lies: the gap between pixel centres along x and along y
    // (a value no other gap has when that cannot be told); and, when trusted, its window
    // position and depth with how far the rasteriser's may lie from them.
    struct cScreenVertex {
        uint32_t stamp = 0;  // the call that placed it
        int32_t column = 0;
        int32_t row = 0;
        bool trusted = false;
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float bound = 0.0f;
        float zBound = 0.0f;
    };
    // Whether a triangle of these corners can be left out as hidden (or as reaching no pixel
    // centre); if not, and it writes its depth, the centres it surely covers are told.
    bool hiddenByDepth(const cScreenVertex& a, const cScreenVertex& b, const cScreenVertex& c, bool solid);

    void project(const cVec3f& position, cScreenVertex& v) const;
    // A vertex of the draw at hand, projected once per call.
    const cScreenVertex& place(uint32_t index);

    // The draw at hand: its positions, aliases (or null) and vertex count.
    const cVec3f* mPositions = nullptr;
    const uint32_t* mAliases = nullptr;
    size_t mVertexCount = 0;

    std::vector<cScreenVertex> mVertices;
    uint32_t mStamp = 0;
    std::vector<uint32_t> mIndices;
    const cDepthUse* mDepthUse = nullptr;
    size_t mHidden = 0;
    double mClip[16] = {};
    double mErrorX = 0.0;
    double mErrorY = 0.0;
    double mErrorW = 0.0;
    // For the depth's bound at each vertex: the modelview, rows z and w of the projection, how
    // far the eye position may be off (rounding for the mesh's reach, and a moving stage's
    // slack), and whether the projection is a perspective of the usual form.
    double mModelview[16] = {};
    double mProjectionZ[4] = {};
    double mProjectionW[4] = {};
    double mEyeError[3] = {};
    bool mPerspective = false;
    double mHalfWidth = 0.0;
    double mHalfHeight = 0.0;
    double mCentreX = 0.0;
    double mCentreY = 0.0;
    int32_t mGridX = 0;
    int32_t mGridY = 0;
    int32_t mGridWidth = 0;
    int32_t mGridHeight = 0;
};

} // namespace qvr
