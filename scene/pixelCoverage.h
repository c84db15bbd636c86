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
    //! The indices (three per triangle, in the mesh's order) of the triangles in ranges that may
    //! cover a pixel centre of the grid's viewport. A triangle is kept whenever that cannot be
    //! told: a vertex behind or near the eye, far outside the view, or not a finite number.
    //! lowest and highest receive the smallest and largest index kept (0 and 0 when none is).
    //! The mesh's culling chunks give the reach of its positions; without them everything is
    //! kept.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh,
                                                 const std::vector<cTriangleRange>& ranges,
                                                 const cPixelGrid& grid, uint32_t& lowest, uint32_t& highest);
    //! The same for a mesh whose vertex stage moves its vertices, from where the stage puts
    //! them (and the mesh's position aliases). Everything is kept when the placement does not
    //! have one position per vertex or its slack or reach is negative or not a number.
    const std::vector<uint32_t>& coveringIndices(const cGeometryNode& mesh, const cStagePlacement& placement,
                                                 const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid,
                                                 uint32_t& lowest, uint32_t& highest);

private:
    // positions: vertexCount of them; reach: the largest magnitude of any of their coordinates
    // (infinity when unknown); slack: how far the stage may put a vertex from its position;
    // aliases: vertexCount of them, or null.
    const std::vector<uint32_t>& covering(const cGeometryNode& mesh, const cVec3f* positions,
                                          const uint32_t* aliases, size_t vertexCount, double reach, double slack,
                                          const std::vector<cTriangleRange>& ranges, const cPixelGrid& grid,
                                          uint32_t& lowest, uint32_t& highest);

    // Where a projected vertex surely lies: the gap between pixel centres along x and along y
    // (a value no other gap has when that cannot be told).
    struct cScreenVertex {
        uint32_t stamp = 0;  // the call that placed it
        int32_t column = 0;
        int32_t row = 0;
    };

    void project(const cVec3f& position, cScreenVertex& v) const;

    std::vector<cScreenVertex> mVertices;
    uint32_t mStamp = 0;
    std::vector<uint32_t> mIndices;
    double mClip[16] = {};
    double mErrorX = 0.0;
    double mErrorY = 0.0;
    double mErrorW = 0.0;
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
