// The scene toolkit: fade ramp, mesh appending, perpendicular vectors, overlay quads, checked
// loading (the water plane read once, and drawn coarser), and the shared objects made once.
#include "tests/demo/demoWorld.h"

#include "content/assetNames.h"
#include "demo/sceneToolkit.h"
#include "math/random.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace qvr;
using namespace demo;
using namespace demo::test;

// For a 1000 to 3000 ms ramp from 0 to 1, the written value follows the clock: 0 at 1000, 0.25 at
// 1500 (a quarter of the 2000 ms) and 1 at 3000. At 999 the ramp writes nothing, so the 0.25 set
// beforehand stands.
TEST(SceneToolkit, FadeRampSetsOneMinusTheRampInsideItsIntervalOnly)
{
    cDemoWorld world(false);
    cGeometryNode* quad = nullptr;
    addOverlayQuad(quad);
    setFragmentFloat(quad, "fadeToColor", 0.25f);

    world.at(999);
    fadeToColorRamp(quad, 1000, 3000, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 0.25f);
    world.at(1000);
    fadeToColorRamp(quad, 1000, 3000, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 0.0f);  // 1 - to
    world.at(1500);
    fadeToColorRamp(quad, 1000, 3000, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 0.25f);
    world.at(3000);
    fadeToColorRamp(quad, 1000, 3000, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 1.0f);  // 1 - from
    world.at(3001, 1);  // the frame before was the ramp's last
    // The frame before was exactly 3000, where the ramp already wrote its end. So this frame
    // writes nothing, and the 1 from the earlier call stays even though this ramp ends on 0.
    fadeToColorRamp(quad, 1000, 3000, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 1.0f);
    // Back at 3000, the reversed ramp writes its own end value, 0.
    world.at(3000);
    fadeToColorRamp(quad, 1000, 3000, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 0.0f);
}

TEST(SceneToolkit, FadeRampEndsOnItsFinalValueWhenAFrameStepsOverTheEnd)
{
    cDemoWorld world(false);
    cGeometryNode* quad = nullptr;
    addOverlayQuad(quad);

    // 30 frames a second: 2967 is inside, 3000 is never a frame's time.
    world.at(2967);
    fadeToColorRamp(quad, 1000, 3000, 1.0f, 0.0f);
    // This frame is 33 ms before the end of a 2000 ms ramp from 1 to 0, so 33 / 2000 = 0.0165 is
    // left.
    EXPECT_NEAR(fragmentFloat(quad, "fadeToColor"), 0.0165f, 1e-6f);
    // The second argument is the step from the frame before, so that frame was 2967, inside the
    // ramp. Stepping over 3000 writes the end value exactly.
    world.at(3001, 34);
    fadeToColorRamp(quad, 1000, 3000, 1.0f, 0.0f);
    EXPECT_EQ(fragmentFloat(quad, "fadeToColor"), 0.0f);  // clear, so the quad is left out
    EXPECT_TRUE(isClearOverlay(quad));
    // Later frames leave it alone, so the next ramp's value stands.
    setFragmentFloat(quad, "fadeToColor", 0.5f);
    // The frame before, 3001, was already past the end, so this frame does not step over it.
    world.at(3034);
    fadeToColorRamp(quad, 1000, 3000, 1.0f, 0.0f);
    EXPECT_EQ(fragmentFloat(quad, "fadeToColor"), 0.5f);

    // A frame that jumps over the whole ramp lands on its end; the next ramp in the scene's order
    // then sets its own value for the same frame.
    world.at(9000, 7000);
    // The previous frame, 2000, lies before 4000 and this one after 6000. The whole ramp is
    // stepped over, and its end, 1, is written.
    fadeToColorRamp(quad, 4000, 6000, 0.0f, 1.0f);
    EXPECT_EQ(fragmentFloat(quad, "fadeToColor"), 1.0f);
    // 9000 is three quarters of the way through 6000 to 10000, so a ramp from 1 to 0 gives 0.25
    // and replaces the first ramp's value.
    fadeToColorRamp(quad, 6000, 10000, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fragmentFloat(quad, "fadeToColor"), 0.25f);

    // A stall is not added to the clock, so it steps over nothing.
    setFragmentFloat(quad, "fadeToColor", 0.5f);
    // Had the step counted, the frame before would lie before 4000 and the ramp's end, 1, would be
    // written. The 0.5 that remains shows it was not.
    world.at(12000, 20000);
    fadeToColorRamp(quad, 4000, 6000, 0.0f, 1.0f);
    EXPECT_EQ(fragmentFloat(quad, "fadeToColor"), 0.5f);
}

// The destination declares texCoord1 and an empty normals table. The source also brings displace
// and colour, which the destination does not declare.
TEST(SceneToolkit, AppendMeshTakesOnlyDeclaredAttributesAndMovesIndices)
{
    cScenegraph graph;
    cGeometryNode* destination = graph.createGeometryNode();
    graph.getRoot()->addChild(destination);
    destination->getPositions() = {{0, 0, 0}, {1, 0, 0}};
    destination->getTriangles() = {{0, 1, 1}};
    destination->getVec2Attributes()["texCoord1"] = {{0, 0}, {1, 0}};
    destination->getVec3Attributes()["normals"];

    cMeshData source;
    source.positions = {{5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
    source.triangles = {{0, 1, 2}, {2, 1, 0}};
    source.vec2["texCoord1"] = {{0.5f, 0.5f}, {0.6f, 0.6f}, {0.7f, 0.7f}};
    source.vec2["displace"] = {{9, 9}, {9, 9}, {9, 9}};
    source.vec3["normals"] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    source.vec4["colour"] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    appendMesh(*destination, source);

    EXPECT_EQ(destination->getPositions().size(), 5u);
    EXPECT_EQ(destination->getPositions()[2].x, 5.0f);
    ASSERT_EQ(destination->getTriangles().size(), 3u);
    // Source indices are moved by the destination's old vertex count, 2, so {0, 1, 2} becomes {2,
    // 3, 4}.
    EXPECT_EQ(destination->getTriangles()[1], (cTriangle{2, 3, 4}));
    EXPECT_EQ(destination->getTriangles()[2], (cTriangle{4, 3, 2}));
    EXPECT_EQ(destination->getVec2Attributes()["texCoord1"].size(), 5u);
    EXPECT_EQ(destination->getVec2Attributes()["texCoord1"][4][0], 0.7f);
    // A declared table gets the source's values appended to what it had, so the empty normals
    // table ends with 3 entries, not 5.
    EXPECT_EQ(destination->getVec3Attributes()["normals"].size(), 3u);
    // Attributes that only the source has are dropped, whatever their width.
    EXPECT_EQ(destination->getVec2Attributes().count("displace"), 0u);
    EXPECT_TRUE(destination->getVec4Attributes().empty());
}

TEST(SceneToolkit, GrownRangesKeepRunsUpToTheLimitInOrderAndJoinNearOnes)
{
    // Two triangles per run; the lowest v of each run is the least of its vertices.
    cGeometryNode mesh;
    cVec2Array& uv = mesh.getVec2Attributes()["texCoord1"];
    uv = {{0, 5}, {0, 1}, {0, 9}, {0, 3}, {0, 7}, {0, 8}};
    mesh.getTriangles() = {{0, 2, 5}, {2, 4, 5}, {1, 2, 3}, {4, 5, 3}, {2, 4, 5}, {4, 5, 4}};
    // This takes component 1 (v) over runs of two triangles. Run 0 uses vertices 0, 2, 4, 5 with v
    // 5, 9, 7, 8, so 5; run 1 reaches vertex 1, so 1; run 2 uses 2, 4, 5, so 7.
    const std::vector<float> lowest = lowestPerRun(mesh, "texCoord1", 1, 2);
    EXPECT_EQ(lowest, (std::vector<float>{5, 1, 7}));
    EXPECT_TRUE(lowestPerRun(mesh, "texCoord1", 1, 4).empty()) << "not whole runs";
    EXPECT_TRUE(lowestPerRun(mesh, "texCoord2", 1, 2).empty()) << "no such attribute";
    // Index 6 points past the six v values, and the whole result is refused, not just that run.
    mesh.getTriangles()[5][2] = 6;
    EXPECT_TRUE(lowestPerRun(mesh, "texCoord1", 1, 2).empty()) << "an index past the values";

    // With two triangles a run, run k starts at triangle 2k. The last run's value is NaN, which
    // fails every comparison with the limit.
    const std::vector<float> runs = {1, 9, 2, 3, 9, 9, 4, std::nanf("")};
    const auto starts = [](const std::vector<cTriangleRange>& ranges) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const cTriangleRange& r : ranges) {
            out.push_back({r.first, r.count});
        }
        return out;
    };
    using cPairs = std::vector<std::pair<uint32_t, uint32_t>>;
    // Limit 5 keeps runs 0, 2, 3 and 6: run 0 alone, runs 2 and 3 as one range from triangle 4,
    // and run 6 from triangle 12.
    EXPECT_EQ(starts(grownRanges(runs, 2, 5.0f, 0)), (cPairs{{0, 2}, {4, 4}, {12, 2}}));
    // A last argument of 2 spans the two triangles of the skipped run 1, joining runs 0 to 3 into
    // 8 triangles. Runs 4 and 5 (4 triangles) still separate run 6.
    EXPECT_EQ(starts(grownRanges(runs, 2, 5.0f, 2)), (cPairs{{0, 8}, {12, 2}})) << "a gap of one run joined";
    // With 4, the gap of runs 4 and 5 is joined as well, giving triangles 0 to 14. The NaN run 7
    // stays out.
    EXPECT_EQ(starts(grownRanges(runs, 2, 5.0f, 4)), (cPairs{{0, 14}}));
    // No run is at or below 0.5, so no range exists however wide the join.
    EXPECT_TRUE(grownRanges(runs, 2, 0.5f, 100).empty());
    EXPECT_EQ(starts(grownRanges(runs, 2, 100.0f, 0)), (cPairs{{0, 14}})) << "a value that is no number never grows";
}

// The smallest component becomes 0, and the other two are swapped with one negated, then
// normalized: x dropped gives (0, -z, y), y dropped (-z, 0, x), z dropped (-y, x, 0).
TEST(SceneToolkit, PerpendicularOfDropsTheSmallestComponent)
{
    struct cCase {
        cVec3f v;
        cVec3f expected;
    };
    // In the tested ties the later axis is dropped: equal |x| and |y| drop y, and equal |x| and
    // |z| drop z, so (0, -5, 0) gives (5, 0, 0).
    const cCase cases[] = {
        {{0.1f, 2.0f, 3.0f}, cVec3f(0.0f, -3.0f, 2.0f).normalized()},   // x smallest
        {{2.0f, 0.1f, 3.0f}, cVec3f(-3.0f, 0.0f, 2.0f).normalized()},   // y smallest
        {{2.0f, 3.0f, 0.1f}, cVec3f(-3.0f, 2.0f, 0.0f).normalized()},   // z smallest
        {{1.0f, 1.0f, 2.0f}, cVec3f(-2.0f, 0.0f, 1.0f).normalized()},   // |y| = |x|: y
        {{1.0f, 2.0f, 1.0f}, cVec3f(-2.0f, 1.0f, 0.0f).normalized()},   // |x| = |z|: z
        {{0.0f, -5.0f, 0.0f}, cVec3f(5.0f, 0.0f, 0.0f).normalized()},   // on an axis
    };
    for (const cCase& c : cases) {
        const cVec3f p = perpendicularOf(c.v);
        EXPECT_NEAR(p.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-6f);
        // Whichever component is dropped, the result must be orthogonal to the input within float
        // error.
        EXPECT_NEAR(p.dot(c.v), 0.0f, 1e-5f);
    }
}

// The corners span -1 to 1 at depth 0, going counter-clockwise. The texture coordinates map them
// to 0 to 1, and the two triangles share the diagonal from vertex 1 to vertex 3.
TEST(SceneToolkit, OverlayQuadCoversTheScreenUnderTheRoot)
{
    cDemoWorld world(false);
    cGeometryNode* quad = nullptr;
    addOverlayQuad(quad);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->getParent(), world.graph.getRoot());
    const cVec3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    ASSERT_EQ(quad->getPositions().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad->getPositions()[i].x, corners[i].x);
        EXPECT_EQ(quad->getPositions()[i].y, corners[i].y);
        EXPECT_EQ(quad->getPositions()[i].z, corners[i].z);
    }
    EXPECT_EQ(quad->getVec2Attributes()["tex1"], (cVec2Array{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(quad->getTriangles(), (std::vector<cTriangle>{{0, 1, 3}, {1, 2, 3}}));
}

TEST(SceneToolkit, SharedObjectsAreMadeOnce)
{
    cDemoWorld world(false);
    cSpatialNode* water = world.graph.createSpatialNode();
    world.graph.getRoot()->addChild(water);
    // Each maker returns true only when it builds. A second call returns false even with a
    // different flag, and the main camera keeps one render pass.
    EXPECT_TRUE(makeMainCameraObjects());
    EXPECT_TRUE(makeReflectionCamera(water, false));
    EXPECT_FALSE(makeMainCameraObjects());
    EXPECT_FALSE(makeReflectionCamera(water, true));
    EXPECT_EQ(sharedObjects().mainCamera->getRenderPassCount(), 1);
    // These are the main and reflection cameras; the repeated calls added none.
    EXPECT_EQ(world.graph.getCameraCount(), 2);
    EXPECT_EQ(world.graph.getPostProcessChain().size(), 4u);
    EXPECT_EQ(world.graph.getPostProcessSteps().size(), 9u);
    EXPECT_FALSE(reflectionPass().mainCameraOnly);
    // The reflection pass leaves out the water node given on the first call.
    EXPECT_EQ(reflectionPass().exclude, std::vector<cSpatialNode*>{water});
    // Targets: glow pass, three post steps, then the reflection camera.
    EXPECT_EQ(world.renderer.nextTargetId, 5);
}

namespace {

// collectByType gathers only kNodeGeometry nodes, which the static_cast relies on.
std::vector<cGeometryNode*> meshesUnder(cSpatialNode* top)
{
    std::vector<cSpatialNode*> nodes;
    top->collectByType(kNodeGeometry, nodes);
    std::vector<cGeometryNode*> meshes;
    for (cSpatialNode* node : nodes) {
        meshes.push_back(static_cast<cGeometryNode*>(node));
    }
    return meshes;
}

// The same values to the bit.
template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    // memcmp compares bytes, so 0.0 and -0.0 differ and floats must match exactly. The empty check
    // keeps memcmp from being handed the data pointer of an empty vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Equal sizes, plus every name of a found in b with the same bits, means both tables hold the same
// names.
template <typename Table>
bool sameTables(const Table& a, const Table& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [name, values] : a) {
        const auto it = b.find(name);
        if (it == b.end() || !sameBits(values, it->second)) {
            return false;
        }
    }
    return true;
}

// This uses exact float equality with no tolerance, so copies must sit exactly where the file puts
// them.
bool samePlace(const cVec3f& a, const cVec3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// The first plane is moved and one vertex raised to 99 after loading. Later planes, with either
// material, must still match a fresh read of wplane.QVS to the bit, so a scene's change to one
// copy reaches no other.
TEST(SceneToolkit, EveryWaterPlaneIsTheFileAsReadWhateverTheFirstOneBecame)
{
    cDemoWorld world(false);
    cSpatialNode* first = loadWaterPlane(assets::kMirrorWaterMaterial, true, "buildFirst");
    first->translate(cVec3f(0, -5, 0));
    meshesUnder(first).front()->getPositions()[0].y = 99.0f;  // a scene's own change
    cSpatialNode* second = loadWaterPlane("Assets/Mat/water.mat", false, "buildSecond");
    cSpatialNode* third = loadWaterPlane(assets::kMirrorWaterMaterial, false, "buildThird");
    cSpatialNode* file = loadMeshFile("Assets/wplane.QVS", "test");

    const std::vector<cGeometryNode*> expected = meshesUnder(file);
    ASSERT_EQ(expected.size(), 1u);
    // 65536 vertices, matching the 256-vertex rows used by the coarse-plane test below.
    ASSERT_EQ(expected.front()->getPositions().size(), 65536u);
    for (cSpatialNode* copy : {second, third}) {
        EXPECT_EQ(copy->getParent(), world.graph.getRoot());
        EXPECT_EQ(copy->getName(), file->getName());
        EXPECT_TRUE(samePlace(copy->getPosition(), file->getPosition()));
        const std::vector<cGeometryNode*> meshes = meshesUnder(copy);
        ASSERT_EQ(meshes.size(), 1u);
        const cGeometryNode& mesh = *meshes.front();
        const cGeometryNode& read = *expected.front();
        EXPECT_EQ(mesh.getName(), read.getName());
        EXPECT_TRUE(samePlace(mesh.getPosition(), read.getPosition()));
        EXPECT_TRUE(samePlace(mesh.scale, read.scale));
        EXPECT_TRUE(sameBits(mesh.getPositions(), read.getPositions()));
        EXPECT_TRUE(sameBits(mesh.getTriangles(), read.getTriangles()));
        EXPECT_TRUE(sameTables(mesh.getVec2Attributes(), read.getVec2Attributes()));
        EXPECT_TRUE(sameTables(mesh.getVec3Attributes(), read.getVec3Attributes()));
        EXPECT_FALSE(mesh.getCullingChunks().empty());
    }
    // The two copies are separate mesh nodes, not one shared node.
    EXPECT_NE(meshesUnder(second).front(), meshesUnder(third).front());
}

namespace {

// side x side vertices in rows, each cell split from its first corner to the opposite one.
void makeGrid(cGeometryNode& mesh, uint32_t side)
{
    mesh.getPositions().clear();
    mesh.getTriangles().clear();
    for (uint32_t row = 0; row < side; ++row) {
        for (uint32_t column = 0; column < side; ++column) {
            mesh.getPositions().push_back(cVec3f(static_cast<float>(column), 0, static_cast<float>(row)));
        }
    }
    for (uint32_t row = 0; row + 1 < side; ++row) {
        for (uint32_t column = 0; column + 1 < side; ++column) {
            const uint32_t v = row * side + column;
            mesh.getTriangles().push_back({v, v + side, v + side + 1});
            mesh.getTriangles().push_back({v, v + side + 1, v + 1});
        }
    }
}

} // namespace

TEST(SceneToolkit, CoarsenedGridSpansTheSameVerticesSplitTheSameWayAndOtherMeshesStayAsTheyAre)
{
    cScenegraph graph;
    cGeometryNode& mesh = *graph.createGeometryNode();
    graph.getRoot()->addChild(&mesh);
    makeGrid(mesh, 5);  // 4 x 4 cells
    // Step 2 merges 2 by 2 cells: the first coarse cell runs from 0 to 0 + 2 * 5 + 2 = 12, is
    // split along the same diagonal, and no vertex is removed.
    ASSERT_TRUE(coarsenGrid(mesh, 2));
    const std::vector<cTriangle> coarse = {{0, 10, 12}, {0, 12, 2},   {2, 12, 14},  {2, 14, 4},
                                           {10, 20, 22}, {10, 22, 12}, {12, 22, 24}, {12, 24, 14}};
    EXPECT_EQ(mesh.getTriangles(), coarse);
    EXPECT_EQ(mesh.getPositions().size(), 25u);

    makeGrid(mesh, 5);
    const std::vector<cTriangle> fine = mesh.getTriangles();
    // Step 1 leaves the triangles as they were and still counts as success.
    EXPECT_TRUE(coarsenGrid(mesh, 1));
    EXPECT_EQ(mesh.getTriangles(), fine);
    EXPECT_FALSE(coarsenGrid(mesh, 3)) << "3 does not divide 4 cells";
    EXPECT_FALSE(coarsenGrid(mesh, 0));
    // The swap makes one triangle's winding differ from the grid's pattern, so the grid is refused
    // and its triangles are left untouched.
    std::swap(mesh.getTriangles()[5][1], mesh.getTriangles()[5][2]);  // one cell wound the other way
    std::vector<cTriangle> changed = mesh.getTriangles();
    EXPECT_FALSE(coarsenGrid(mesh, 2));
    EXPECT_EQ(mesh.getTriangles(), changed);
    makeGrid(mesh, 5);
    // 24 vertices are not a square number, so there is no side to work from and the triangles stay
    // as built for 5 by 5.
    mesh.getPositions().pop_back();  // not square
    EXPECT_FALSE(coarsenGrid(mesh, 2));
    EXPECT_EQ(mesh.getTriangles(), fine);
    mesh.getPositions().clear();
    mesh.getTriangles().clear();
    // An empty mesh is refused.
    EXPECT_FALSE(coarsenGrid(mesh, 2));
}

TEST(SceneToolkit, CoarseWaterPlaneKeepsTheFilesVerticesAndCornersAndIsCulledInRows)
{
    cDemoWorld world(false);
    // Both planes are reads of the same file. Coarsening changes only triangles, so positions and
    // vec2 attributes match to the bit.
    cSpatialNode* fine = loadWaterPlane("Assets/Mat/water.mat", false, "buildFine");
    cSpatialNode* coarse = loadWaterPlane("Assets/Mat/water.mat", false, "buildCoarse", kWaterGridStep);
    const cGeometryNode& a = *meshesUnder(fine).front();
    const cGeometryNode& b = *meshesUnder(coarse).front();
    EXPECT_TRUE(sameBits(a.getPositions(), b.getPositions()));
    EXPECT_TRUE(sameTables(a.getVec2Attributes(), b.getVec2Attributes()));
    // The plane has 255 cells a side, so this count holds only when kWaterGridStep divides 255.
    const uint32_t cells = 255 / kWaterGridStep;
    ASSERT_EQ(b.getTriangles().size(), size_t{2} * cells * cells);
    // The four corners of the plane are still corners of its first and last quads.
    EXPECT_EQ(b.getTriangles().front(), (cTriangle{0, 256u * kWaterGridStep, 256u * kWaterGridStep + kWaterGridStep}));
    // With s = kWaterGridStep, the last quad starts at (255 - s) * 257. Adding s gives 65535 - 256
    // s, the first vertex of the last row.
    EXPECT_EQ(b.getTriangles().back()[2], 65535u - 256u * kWaterGridStep);
    // That start plus 256 s + s is 65535, the plane's last vertex.
    EXPECT_EQ(b.getTriangles()[b.getTriangles().size() - 2][2], 65535u);
    // This is the second triangle of the first row's last quad, which starts at 255 - s, so its
    // third vertex is 255, the end of the first row.
    EXPECT_EQ(b.getTriangles()[2 * (cells - 1) + 1][2], 255u);
    const std::vector<cTriangleChunk>& chunks = b.getCullingChunks();
    ASSERT_FALSE(chunks.empty());
    // The last chunk ends exactly at the triangle count, so the culling chunks reach the plane's
    // end. The sum is taken in 64 bits.
    EXPECT_EQ(uint64_t{chunks.back().first} + chunks.back().count, b.getTriangles().size());
}

TEST(SceneToolkitDeathTest, RejectedMeshFileAndMissingNodeEndTheRunNamingThem)
{
    // The threadsafe style runs each death statement in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qvr::test::cScratchDir scratch(true);
    qvr::test::writeFile(scratch.file("broken.QVS"), "version:1\nnumber of groups:abc\n");
    qvr::test::writeFile(scratch.file("empty.QVS"), "version:1\nnumber of groups:0\n");
    cScenegraph graph;
    // Only the scene graph is given; the renderer and input stay null for these calls.
    setDemoServices({&graph, nullptr, nullptr});
    EXPECT_EXIT(loadMeshFile("broken.QVS", "buildSomething"), ::testing::ExitedWithCode(EXIT_FAILURE),
                "buildSomething : could not load broken.QVS");
    // A group count of zero loads without ending the run. Only the lookup of the missing Box01
    // ends it, naming the build step and the file.
    cSpatialNode* top = loadMeshFile("empty.QVS", "buildSomething");
    EXPECT_EXIT(findGeometry(top, "Box01", "empty.QVS", "buildCityBlocks"),
                ::testing::ExitedWithCode(EXIT_FAILURE), "buildCityBlocks : empty.QVS has no mesh node named \"Box01\"");
    // Cleared so that later tests do not see this test's graph.
    setDemoServices({});
}

TEST(SceneToolkit, OnlyOverlaysThatLeaveThePictureAsItIsDrawNothing)
{
    cDemoWorld world(false);
    cGeometryNode* picture = nullptr;
    cGeometryNode* fade = nullptr;
    // The picture quad keeps the overlay material, while fade gets toColor.mat.
    addOverlayQuad(picture);
    addOverlayQuad(fade);
    loadMaterial(fade, "Assets/Mat/toColor.mat");

    // Alpha 0 through fadeToColor 0 (or below, clamped): nothing to blend in.
    setFragmentFloat(picture, "fadeToColor", 0.0f);
    setFragmentFloat(fade, "fadeToColor", -0.5f);
    leaveOutClearOverlays();
    // A clear overlay gets an empty, non-null range list, so it draws no triangles. The fade quad
    // is checked only for having a list.
    ASSERT_NE(picture->getTriangleRanges(), nullptr);
    EXPECT_TRUE(picture->getTriangleRanges()->empty());
    ASSERT_NE(fade->getTriangleRanges(), nullptr);

    // The smallest fade shows: drawn whole again.
    setFragmentFloat(picture, "fadeToColor", 0.001f);
    leaveOutClearOverlays();
    // Null ranges mean the quad is drawn whole, and 0.001 is enough to drop the empty list.
    EXPECT_EQ(picture->getTriangleRanges(), nullptr);
    EXPECT_NE(fade->getTriangleRanges(), nullptr);

    // A quad that writes depth, blends otherwise or has another shader changes the frame even
    // at alpha 0, and one with an animated fade cannot be judged here: all are drawn.
    setFragmentFloat(picture, "fadeToColor", 0.0f);
    EXPECT_TRUE(isClearOverlay(picture));
    // Each state is set back before the next one is tried, so every false result comes from a
    // single change.
    picture->getMaterial().getZBufferState().setWrite(true);
    EXPECT_FALSE(isClearOverlay(picture));
    picture->getMaterial().getZBufferState().setWrite(false);
    picture->getMaterial().getBlendingState().setMode(kBlendAdditive);
    EXPECT_FALSE(isClearOverlay(picture));
    picture->getMaterial().getBlendingState().setMode(kBlendAlpha);
    picture->getMaterial().getShaderState().fragmentModules().back() = "Assets/Shaders/splash_f";
    EXPECT_FALSE(isClearOverlay(picture));
    picture->getMaterial().getShaderState().fragmentModules().back() = "Assets/Shaders/overlay_f";
    EXPECT_TRUE(isClearOverlay(picture));
    // A controller on fadeToColor makes the stored value one this check cannot go by.
    picture->getMaterial().getShaderState().fragmentVars().floats["fadeToColor"].setControllerIndex(0);
    EXPECT_FALSE(isClearOverlay(picture));
}
