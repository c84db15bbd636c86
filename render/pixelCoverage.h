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

//! Keeps its work arrays between draws, so a frame of many draws allocates nothing.
class cPixelCoverage {
public:
    //! Added to every bound: how far the rasteriser may move a window position when it snaps it
    //! to its sub-pixel grid and rounds its window transform. llvmpipe snaps to 1/256 pixel; the
    //! default is four times that.
    void setSnapSlack(double pixels) { mSnapSlack = pixels; }

    //! The indices (three per triangle, in the mesh's order) of the triangles in ranges that may
    //! cover a pixel centre of the grid's viewport. A triangle is kept whenever that cannot be
    //! told: a vertex behind or near the eye, far outside the view, or not a finite number.
    //! The mesh's culling chunks give the reach of its positions; without them everything is
    //! kept.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh,
                                                 const std::vector<cTriangleRange>& ranges,
                                                 const cPixelGrid& grid);
    //! The same for a mesh whose vertex stage moves its vertices, from where the stage puts
    //! them (and the mesh's position aliases). Everything is kept when the placement does not
    //! have one position per vertex or its slack or reach is negative or not a number.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh, const cStagePlacement& placement,
                                                 const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid);

private:
    // positions: vertexCount of them; reach: the largest magnitude of any of their coordinates
    // (infinity when unknown); slack: how far the stage may put a vertex from its position;
    // aliases: vertexCount of them, or null.
    const std::vector<uint32_t>& covering(const cGeometryNode& mesh, const cVec3f* positions,
                                          const uint32_t* aliases, size_t vertexCount, double reach, double slack,
                                          const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid);
    // The steps of covering: the grid and the error bounds for positions of that reach and
    // slack (false when nothing can be told); a fresh stamp for vertexCount vertices; the kept
    // triangles of one range written from out on, returning the end.
    bool setGrid(const cPixelGrid& grid, double reach, double slack);
    void newStamp(size_t vertexCount);
    uint32_t* keepRange(const std::vector<cTriangle>& triangles, const cTriangleRange& range, bool judged,
                        uint32_t* out);

    // Where a projected vertex surely lies: the gap between pixel centres along x and along y
    // (a value no other gap has when that cannot be told).
    struct cScreenVertex {
        uint32_t stamp = 0;  // the call that placed it
        int32_t column = 0;
        int32_t row = 0;
    };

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
    double mClip[16] = {};
    double mErrorX = 0.0;
    double mErrorY = 0.0;
    double mErrorW = 0.0;
    double mSnapSlack = 1.0 / 64.0;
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
