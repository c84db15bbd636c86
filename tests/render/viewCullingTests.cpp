// Runs of triangles with bounding spheres, the view volume and the ranges left to draw.
#include "math/cMatrix4f.h"
#include "render/viewCulling.h"
#include "scene/cGeometryNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace qvr;

namespace {

// A camera at the origin looking down -z: 90 degrees, square, near 1, far 100, moved by
// (0, 0, shiftZ) in front of it.
cViewVolume volume(float shiftZ = 0.0f)
{
    cMatrix4f projection;
    projection.setPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    cMatrix4f view;
    view.setTranslation(cVec3f(0.0f, 0.0f, shiftZ));
    return cViewVolume::fromClipMatrix(projection.multiply(view).value);
}

bool insideClip(const float clip[16], const cVec3f& p)
{
    float c[4];
    for (int r = 0; r < 4; ++r) {
        c[r] = clip[r] * p.x + clip[4 + r] * p.y + clip[8 + r] * p.z + clip[12 + r];
    }
    return std::fabs(c[0]) <= c[3] && std::fabs(c[1]) <= c[3] && std::fabs(c[2]) <= c[3];
}

// Two triangles per unit along x; filled into a fresh node.
void strip(cGeometryNode& mesh, int32_t quads)
{
    for (int32_t i = 0; i <= quads; ++i) {
        mesh.getPositions().push_back(cVec3f(static_cast<float>(i), 0.0f, 0.0f));
        mesh.getPositions().push_back(cVec3f(static_cast<float>(i), 1.0f, 0.0f));
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(quads); ++i) {
        mesh.getTriangles().push_back({2 * i, 2 * i + 2, 2 * i + 1});
        mesh.getTriangles().push_back({2 * i + 1, 2 * i + 2, 2 * i + 3});
    }
}

std::vector<std::pair<uint32_t, uint32_t>> pairs(const std::vector<cTriangleRange>& ranges)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const cTriangleRange& r : ranges) {
        out.emplace_back(r.first, r.count);
    }
    return out;
}

} // namespace

TEST(TriangleChunks, RunsCoverTheTrianglesAndTheirSpheresHoldTheirVertices)
{
    cGeometryNode mesh;
    strip(mesh, 5);  // 10 triangles
    const std::vector<cTriangleChunk> chunks = buildTriangleChunks(mesh, 4);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].first, 0u);
    EXPECT_EQ(chunks[1].first, 4u);
    EXPECT_EQ(chunks[2].first, 8u);
    EXPECT_EQ(chunks[2].count, 2u);
    for (const cTriangleChunk& c : chunks) {
        for (uint32_t t = c.first; t < c.first + c.count; ++t) {
            for (uint32_t index : mesh.getTriangles()[t]) {
                cVec3f d = mesh.getPositions()[index];
                d.subtract(c.centre);
                EXPECT_LE(d.length(), c.radius + 1e-5f);
            }
        }
    }
    // The first run uses x 0..2 only: its sphere is the box's, not the mesh's.
    EXPECT_NEAR(chunks[0].centre.x, 1.0f, 1e-6f);
    EXPECT_NEAR(chunks[0].radius, std::sqrt(5.0f) / 2.0f, 1e-6f);

    EXPECT_TRUE(buildTriangleChunks(mesh, 0).empty());
    cGeometryNode broken;
    strip(broken, 2);
    broken.getTriangles()[3][1] = 99;
    EXPECT_TRUE(buildTriangleChunks(broken, 2).empty()) << "a mesh naming a missing vertex is never culled";
}

TEST(ViewVolume, ExcludesOnlySpheresWhollyOutside)
{
    const cViewVolume v = volume();
    EXPECT_FALSE(v.excludes(cVec3f(0, 0, -10), 1.0f));
    EXPECT_TRUE(v.excludes(cVec3f(0, 0, 10), 1.0f)) << "behind the camera";
    EXPECT_TRUE(v.excludes(cVec3f(0, 0, -200), 1.0f)) << "beyond the far plane";
    EXPECT_TRUE(v.excludes(cVec3f(20, 0, -10), 1.0f)) << "to the right";
    EXPECT_TRUE(v.excludes(cVec3f(0, -20, -10), 1.0f)) << "below";
    EXPECT_FALSE(v.excludes(cVec3f(10.5f, 0, -10), 1.0f)) << "reaching into the view";
    EXPECT_FALSE(v.excludes(cVec3f(0, 0, 10), 12.0f)) << "behind, but large enough to reach the near plane";
    // The matrix's translation moves the volume: 50 in front of this camera is z = -10 after it.
    EXPECT_FALSE(volume(-50.0f).excludes(cVec3f(0, 0, 40), 1.0f));
    EXPECT_TRUE(volume(-50.0f).excludes(cVec3f(0, 0, 60), 1.0f));
    // A volume that cannot be told excludes nothing.
    const float zero[16] = {};
    EXPECT_FALSE(cViewVolume::fromClipMatrix(zero).excludes(cVec3f(0, 0, 1000), 1.0f));
    EXPECT_FALSE(cViewVolume{}.excludes(cVec3f(0, 0, 1000), 1.0f));
    EXPECT_FALSE(v.excludes(cVec3f(0, 0, 10), NAN));
}

TEST(ViewVolume, NoPointOfAnExcludedSphereIsInsideTheClipVolume)
{
    cMatrix4f projection;
    projection.setPerspective(70.0f, 4.0f / 3.0f, 2.0f, 500.0f);
    cMatrix4f view;
    view.setIdentity();
    view.at(0, 0) = std::cos(0.7f);
    view.at(0, 2) = std::sin(0.7f);
    view.at(2, 0) = -std::sin(0.7f);
    view.at(2, 2) = std::cos(0.7f);
    view.at(0, 3) = 30.0f;
    view.at(1, 3) = -12.0f;
    view.at(2, 3) = -80.0f;
    const cMatrix4f clip = projection.multiply(view);
    const cViewVolume v = cViewVolume::fromClipMatrix(clip.value);
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto randomFraction = [&](int) { return unit(generator); };
    int32_t excluded = 0;
    for (int32_t i = 0; i < 3000; ++i) {
        const cVec3f centre(randomFraction(1) * 800.0f - 400.0f, randomFraction(1) * 800.0f - 400.0f,
                            randomFraction(1) * 800.0f - 400.0f);
        const float radius = randomFraction(1) * 60.0f;
        if (!v.excludes(centre, radius)) {
            continue;
        }
        ++excluded;
        for (int32_t k = 0; k < 40; ++k) {
            cVec3f d(randomFraction(1) - 0.5f, randomFraction(1) - 0.5f, randomFraction(1) - 0.5f);
            const float length = d.length();
            if (length < 1e-3f) {
                continue;
            }
            // Points on the sphere and within it.
            const cVec3f p = centre.plus(d.scaled(radius * (k % 2 == 0 ? 1.0f : randomFraction(1)) / length));
            ASSERT_FALSE(insideClip(clip.value, p)) << "sphere " << i << " excluded but reaches the view";
        }
    }
    EXPECT_GT(excluded, 1000) << "most random spheres lie outside a narrow view";
}

TEST(TriangleChunks, VisibleRangesKeepWhatIsAskedOutsideTheExcludedRunsInOrder)
{
    cGeometryNode mesh;
    strip(mesh, 5);
    std::vector<cTriangleChunk> chunks = buildTriangleChunks(mesh, 4);
    ASSERT_EQ(chunks.size(), 3u);
    const cViewVolume v = volume();
    // Place the runs: the first and last in view, the middle one behind the camera.
    chunks[0].centre = cVec3f(0, 0, -10);
    chunks[1].centre = cVec3f(0, 0, 10);
    chunks[2].centre = cVec3f(0, 0, -10);
    for (cTriangleChunk& c : chunks) {
        c.radius = 1.0f;
    }
    using P = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, nullptr, 10, v)), (P{{0, 4}, {8, 2}}));
    const std::vector<cTriangleRange> asked{{2, 4}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &asked, 10, v)), (P{{2, 2}}));
    const std::vector<cTriangleRange> adjacent{{0, 3}, {3, 2}, {9, 1}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &adjacent, 10, v)), (P{{0, 4}, {9, 1}}));
    const std::vector<cTriangleRange> beyond{{8, 100}, {40, 3}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &beyond, 10, v)), (P{{8, 2}}));
    const std::vector<cTriangleRange> none;
    EXPECT_TRUE(visibleTriangleRanges(chunks, &none, 10, v).empty()) << "an empty list still draws nothing";
    // Bridged, as for a GPU: one range per asked range across the excluded runs, never across
    // what was not asked for.
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, nullptr, 10, v, true)), (P{{0, 10}}));
    const std::vector<cTriangleRange> apart{{0, 3}, {3, 7}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &apart, 10, v, true)), (P{{0, 10}}));
    const std::vector<cTriangleRange> gap{{0, 2}, {3, 7}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &gap, 10, v, true)), (P{{0, 2}, {3, 7}}));
    const std::vector<cTriangleRange> tail{{2, 3}, {5, 5}};
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, &tail, 10, v, true)), (P{{2, 2}, {8, 2}}));
    // Joined across short gaps (what a node's ranges leave out), never backwards or across a
    // longer gap.
    const std::vector<cTriangleRange> grown{{0, 2}, {4, 1}, {5, 0}, {9, 2}, {20, 1}, {10, 3}};
    EXPECT_EQ(pairs(joinedAcrossGaps(grown, 4)), (P{{0, 11}, {20, 1}, {10, 3}}));
    EXPECT_EQ(pairs(joinedAcrossGaps(grown, 0)), (P{{0, 2}, {4, 1}, {9, 2}, {20, 1}, {10, 3}}));
    // Without runs, or with triangles past the last run, what is asked is drawn.
    EXPECT_EQ(pairs(visibleTriangleRanges({}, &asked, 10, v)), (P{{2, 4}}));
    chunks.pop_back();
    EXPECT_EQ(pairs(visibleTriangleRanges(chunks, nullptr, 10, v)), (P{{0, 4}, {8, 2}}));
}

TEST(TriangleChunks, PiecesHoldEveryTriangleOnceInOrder)
{
    using P = std::vector<std::pair<uint32_t, uint32_t>>;
    const auto cut = [](const std::vector<cTriangleRange>& ranges, uint64_t total, uint64_t most) {
        std::vector<P> out;
        for (const std::vector<cTriangleRange>& piece : trianglePieces(ranges, total, most)) {
            out.push_back(pairs(piece));
        }
        return out;
    };
    // A range split where a piece fills up; the next range goes on filling it. Clamped to the
    // mesh, empty ranges and ranges past its end dropped.
    const std::vector<cTriangleRange> ranges{{0, 5}, {10, 0}, {20, 3}, {30, 100}, {200, 4}};
    EXPECT_EQ(cut(ranges, 40, 4), (std::vector<P>{{{0, 4}}, {{4, 1}, {20, 3}}, {{30, 4}}, {{34, 4}}, {{38, 2}}}));
    EXPECT_EQ(cut(ranges, 40, 0), (std::vector<P>{{{0, 5}, {20, 3}, {30, 10}}}));
    EXPECT_TRUE(cut({{50, 3}}, 40, 4).empty());
    // Near the top of the index range nothing wraps.
    EXPECT_EQ(cut({{UINT32_MAX - 2, 5}}, UINT32_MAX, 2), (std::vector<P>{{{UINT32_MAX - 2, 2}}}));
}

TEST(TriangleChunks, AReachGrowsTheSpheresAndIsWhatTheMeshDeclares)
{
    cGeometryNode still;
    strip(still, 4);
    // No runs yet: the mesh has declared nothing, so no module's moves fit within its reach.
    EXPECT_FALSE(still.getCullingReach().isStill());
    EXPECT_EQ(still.getCullingReach().reach(), HUGE_VALF);
    still.buildCullingChunks(2, cCullingReach::still());
    ASSERT_EQ(still.getCullingChunks().size(), 4u);
    EXPECT_TRUE(still.getCullingReach().isStill());

    cGeometryNode lifted;
    strip(lifted, 4);
    lifted.buildCullingChunks(2, cCullingReach::within(0.8f));
    ASSERT_EQ(lifted.getCullingChunks().size(), 4u);
    EXPECT_FALSE(lifted.getCullingReach().isStill());
    EXPECT_EQ(lifted.getCullingReach().reach(), 0.8f);
    // A reach that is not a number bounds nothing.
    EXPECT_EQ(cCullingReach::within(std::nanf("")).reach(), HUGE_VALF);
    EXPECT_EQ(cCullingReach::within(-1.0f).reach(), HUGE_VALF);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(lifted.getCullingChunks()[k].radius, still.getCullingChunks()[k].radius + 0.8f);
    }
}
