// Triangles kept for a draw by whether they may cover a pixel centre.
#include "math/cMatrix4f.h"
#include "scene/cGeometryNode.h"
#include "render/pixelCoverage.h"

#include <gtest/gtest.h>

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
