// Triangles kept for a draw by whether they may cover a pixel centre.
#include "math/cMatrix4f.h"
#include "scene/cGeometryNode.h"
#include "render/pixelCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace qvr;

namespace {

// A 10 x 10 pixel viewport at (2, 3), looking down -z from the origin: a point (px, py, -d)
// lands at window (7 + px / d, 8 + py / d).
cPixelGrid grid()
{
    cPixelGrid g;
    cMatrix4f projection;
    projection.setIdentity();
    projection.value[0] = 0.2f;   // x / 5
    projection.value[5] = 0.2f;   // y / 5
    projection.value[11] = -1.0f; // w = -z
    projection.value[15] = 0.0f;
    cMatrix4f modelview;
    modelview.setIdentity();
    std::copy(projection.value, projection.value + 16, g.projection);
    std::copy(modelview.value, modelview.value + 16, g.modelview);
    g.x = 2;
    g.y = 3;
    g.width = 10;
    g.height = 10;
    return g;
}

// A triangle whose window box spans [wx0, wx1] x [wy0, wy1] (at z = -1), added to mesh.
void addWindowTriangle(cGeometryNode& mesh, double wx0, double wy0, double wx1, double wy1, float z = -1.0f)
{
    const uint32_t base = static_cast<uint32_t>(mesh.getPositions().size());
    const float d = -z;  // the projection divides by the distance
    const auto at = [d](double wx, double wy) {
        return cVec3f(static_cast<float>((wx - 7.0) * d), static_cast<float>((wy - 8.0) * d), -d);
    };
    mesh.getPositions().push_back(at(wx0, wy0));
    mesh.getPositions().push_back(at(wx1, wy0));
    mesh.getPositions().push_back(at(wx0, wy1));
    mesh.getTriangles().push_back({base, base + 1, base + 2});
}

std::vector<uint32_t> kept(cPixelCoverage& coverage, cGeometryNode& mesh, const cPixelGrid& g,
                           std::vector<cTriangleRange> ranges = {})
{
    if (ranges.empty()) {
        ranges = {{0, static_cast<uint32_t>(mesh.getTriangles().size())}};
    }
    const std::vector<uint32_t>& indices = coverage.coveringIndices(mesh, ranges, g);
    std::vector<uint32_t> triangles;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        triangles.push_back(indices[k] / 3);  // every test triangle has its own three vertices
    }
    return triangles;
}

} // namespace

TEST(PixelCoverage, KeepsExactlyTheTrianglesWhoseBoxMayHoldAPixelCentre)
{
    cGeometryNode mesh;
    addWindowTriangle(mesh, 4.6, 5.6, 4.9, 5.9);    // 0: between centres 4.5 and 5.5: nothing
    addWindowTriangle(mesh, 4.4, 5.6, 4.9, 5.9);    // 1: reaches x = 4.5 but not a y centre
    addWindowTriangle(mesh, 4.4, 5.4, 4.9, 5.9);    // 2: holds centre (4.5, 5.5)
    addWindowTriangle(mesh, 4.51, 5.51, 5.49, 5.49 + 0.99);  // 3: 0.01 px short: kept, to be safe
    addWindowTriangle(mesh, 0.0, 0.0, 1.9, 20.0);   // 4: left of the viewport (x from 2)
    addWindowTriangle(mesh, 11.4, 5.0, 11.6, 6.0);  // 5: the last column's centre 11.5
    addWindowTriangle(mesh, 12.6, 5.0, 20.0, 6.0);  // 6: right of the viewport
    addWindowTriangle(mesh, 1.0, 1.0, 40.0, 40.0);  // 7: larger than the viewport
    mesh.buildCullingChunks(2, cCullingReach::still());
    cPixelCoverage coverage;
    EXPECT_EQ(kept(coverage, mesh, grid()), (std::vector<uint32_t>{2, 3, 5, 7}));
    // The same coverage object again, and only a range of the mesh: the order is the mesh's.
    EXPECT_EQ(kept(coverage, mesh, grid(), {{5, 3}, {2, 1}}), (std::vector<uint32_t>{5, 7, 2}));
}

TEST(PixelCoverage, KeepsWhatCannotBeToldAndNeverAnInvalidIndex)
{
    cGeometryNode mesh;
    addWindowTriangle(mesh, 4.6, 5.6, 4.9, 5.9);  // 0: a sliver
    addWindowTriangle(mesh, 4.6, 5.6, 4.9, 5.9);  // 1: the same with a vertex behind the eye
    mesh.getPositions()[3].z = 1.0f;
    addWindowTriangle(mesh, 4.6, 5.6, 4.9, 5.9);  // 2: the same with a vertex far outside
    mesh.getPositions()[6].x = 1000.0f;
    addWindowTriangle(mesh, 4.6, 5.6, 4.9, 5.9);  // 3: not a number
    mesh.buildCullingChunks(4, cCullingReach::still());
    mesh.getPositions()[9].y = std::numeric_limits<float>::quiet_NaN();
    addWindowTriangle(mesh, 4.4, 5.4, 4.9, 5.9);  // 4: covers a centre but names no vertex
    mesh.getTriangles().back()[2] = 99;
    cPixelCoverage coverage;
    EXPECT_EQ(kept(coverage, mesh, grid()), (std::vector<uint32_t>{1, 2, 3}));

    // Without chunks the reach of the positions is unknown: everything valid is kept.
    cGeometryNode plain;
    addWindowTriangle(plain, 4.6, 5.6, 4.9, 5.9);
    addWindowTriangle(plain, 0.0, 0.0, 1.0, 1.0);
    EXPECT_EQ(kept(coverage, plain, grid()), (std::vector<uint32_t>{0, 1}));
    // Nor without a viewport.
    cPixelGrid empty = grid();
    empty.width = 0;
    mesh.getTriangles().pop_back();
    EXPECT_EQ(kept(coverage, mesh, empty), (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(PixelCoverage, ClampsRangesToTheMesh)
{
    cGeometryNode mesh;
    addWindowTriangle(mesh, 0.0, 0.0, 1.0, 1.0);  // outside
    addWindowTriangle(mesh, 4.4, 5.4, 4.9, 5.9);  // covers
    addWindowTriangle(mesh, 0.0, 0.0, 1.0, 1.0);  // outside
    mesh.buildCullingChunks(3, cCullingReach::still());
    cPixelCoverage coverage;
    EXPECT_EQ(coverage.coveringIndices(mesh, {{0, 1000}}, grid()), (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_TRUE(coverage.coveringIndices(mesh, {{0, 1}, {2, 1}, {9, 4}}, grid()).empty());
    EXPECT_EQ(coverage.coveringIndices(mesh, {{1, 1}, {2, UINT32_MAX}}, grid()), (std::vector<uint32_t>{3, 4, 5}));
}

namespace {

// The same viewport with depth: near 1, far 100, so window depth grows with the distance.
cPixelGrid depthGrid()
{
    cPixelGrid g = grid();
    g.projection[10] = -101.0f / 99.0f;
    g.projection[14] = -200.0f / 99.0f;
    return g;
}

// Two triangles filling the window box [wx0, wx1] x [wy0, wy1] at distance d.
void addWindowQuad(cGeometryNode& mesh, double wx0, double wy0, double wx1, double wy1, float d)
{
    addWindowTriangle(mesh, wx0, wy0, wx1, wy1, -d);
    const uint32_t base = static_cast<uint32_t>(mesh.getPositions().size());
    mesh.getPositions().push_back(cVec3f(static_cast<float>((wx1 - 7.0) * d), static_cast<float>((wy1 - 8.0) * d), -d));
    mesh.getTriangles().push_back({base - 2, base, base - 1});
}

std::vector<uint32_t> keptWithDepth(cPixelCoverage& coverage, const cGeometryNode& mesh, cOcclusionDepth& depth,
                                    cDepthUse use, const cPixelGrid& g = depthGrid())
{
    depth.startOver();
    use.depth = depth.ready(g, std::ldexp(1.0, -23)) ? &depth : nullptr;
    const std::vector<uint32_t>& indices =
        coverage.coveringIndices(mesh, {{0, static_cast<uint32_t>(mesh.getTriangles().size())}}, g, &use);
    std::vector<uint32_t> triangles;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const cTriangle t = {indices[k], indices[k + 1], indices[k + 2]};
        const auto& all = mesh.getTriangles();
        triangles.push_back(static_cast<uint32_t>(std::find(all.begin(), all.end(), t) - all.begin()));
    }
    return triangles;
}

} // namespace

// A triangle is left out only when nearer triangles drawn before it in the view surely covered
// every centre it may reach and wrote a depth that is surely nearer.
TEST(PixelCoverage, HidesOnlyWhatNearerSolidTrianglesDrawnBeforeCoverEverywhere)
{
    cGeometryNode mesh;
    addWindowTriangle(mesh, 3.2, 4.2, 6.8, 9.8, -4.0f);  // 0: behind the quad, but drawn before it
    addWindowQuad(mesh, 0.0, 1.0, 7.0, 15.0, 2.0f);      // 1, 2: the left half of the view, near
    addWindowTriangle(mesh, 3.2, 4.2, 6.8, 9.8, -4.0f);  // 3: behind the quad, within it
    addWindowTriangle(mesh, 3.2, 4.2, 9.8, 9.8, -4.0f);  // 4: behind it, reaching past its edge
    addWindowTriangle(mesh, 3.2, 4.2, 6.8, 9.8, -2.000001f);  // 5: behind by less than rounding
    addWindowTriangle(mesh, 3.2, 4.2, 6.8, 9.8, -1.5f);  // 6: in front of it
    addWindowTriangle(mesh, 6.6, 4.2, 9.8, 9.8, -4.0f);  // 7: beside its edge, on no centre it covers
    mesh.buildCullingChunks(8, cCullingReach::still());
    cPixelCoverage coverage;
    cOcclusionDepth depth;
    cDepthUse use;
    use.test = true;
    use.write = true;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, use), (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(coverage.hiddenCount(), 1u);

    // Triangle 7's centres (x 6.5) lie inside the quad by 0.5: with the quad only up to x 6.4
    // it reaches centres no one covered.
    cGeometryNode narrower;
    addWindowQuad(narrower, 0.0, 1.0, 6.4, 15.0, 2.0f);
    addWindowTriangle(narrower, 6.6, 4.2, 9.8, 9.8, -4.0f);
    addWindowTriangle(narrower, 3.2, 4.2, 5.8, 9.8, -4.0f);
    narrower.buildCullingChunks(8, cCullingReach::still());
    EXPECT_EQ(keptWithDepth(coverage, narrower, depth, use), (std::vector<uint32_t>{0, 1, 2}));
}

// Nothing is hidden behind triangles whose depth cannot be vouched for: the mask off, fragments
// that may be discarded, faces that are culled; nor in a viewport the buffer was not kept for,
// nor without the depth test.
TEST(PixelCoverage, WhatMayNotWriteItsDepthHidesNothing)
{
    cGeometryNode mesh;
    addWindowQuad(mesh, 0.0, 1.0, 14.0, 15.0, 2.0f);
    addWindowTriangle(mesh, 3.2, 4.2, 6.8, 9.8, -4.0f);
    mesh.buildCullingChunks(8, cCullingReach::still());
    const std::vector<uint32_t> hidden = {0, 1};
    const std::vector<uint32_t> all = {0, 1, 2};
    cPixelCoverage coverage;
    cOcclusionDepth depth;
    cDepthUse use;
    use.test = true;
    use.write = true;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, use), hidden);

    cDepthUse masked = use;
    masked.write = false;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, masked), all);

    // The fragments of triangles of solid vertices are kept: the quad's first triangle, which
    // holds the hidden one, has to be solid.
    std::vector<uint8_t> solid(mesh.getPositions().size(), 1);
    cDepthUse discarding = use;
    discarding.solidVertices = &solid;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, discarding), hidden);
    solid[0] = 0;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, discarding), all);

    // The quad turns counter-clockwise in the window: culled when only clockwise faces draw.
    cDepthUse culled = use;
    culled.facing = -1;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, culled), all);
    culled.facing = 1;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, culled), hidden);
    culled.facing = 2;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, culled), all);

    cDepthUse untested = use;
    untested.test = false;
    EXPECT_EQ(keptWithDepth(coverage, mesh, depth, untested), all);

    // The buffer serves the viewport it started with: another one within the view gets none.
    depth.startOver();
    ASSERT_TRUE(depth.ready(depthGrid(), 1e-7));
    cPixelGrid moved = depthGrid();
    moved.x = 3;
    EXPECT_FALSE(depth.ready(moved, 1e-7));
    cOcclusionDepth none;
    none.startOver();
    EXPECT_FALSE(none.ready(depthGrid(), 0.0));  // no depth buffer to keep
}
