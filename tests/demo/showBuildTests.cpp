// All six scenes built together: the shared objects, the render-target ids the material files
// rely on, and the size of every scene's geometry.
#include "tests/demo/demoWorld.h"

#include "demo/corridorScene.h"
#include "demo/extrusionScene.h"
#include "demo/iceTreeScene.h"
#include "demo/sceneToolkit.h"
#include "demo/sculptureScene.h"
#include "demo/snakeCityScene.h"
#include "demo/titleCityScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace qvr;
using namespace demo;
using namespace demo::test;

namespace {

// Walks the subtree under top in pre-order and counts the positions of every geometry node it
// meets. Triangle counts are added to *triangles rather than written over it, so one counter can
// total several subtrees: nodes with 100 and 50 triangles raise it by 150.
size_t countVertices(cSpatialNode* top, size_t* triangles)
{
    size_t vertices = 0;
    visitPreOrder(top, [&](cSpatialNode* node) {
        if (node->getType() == kNodeGeometry) {
            const cGeometryNode* g = static_cast<cGeometryNode*>(node);
            vertices += g->getPositions().size();
            *triangles += g->getTriangles().size();
        }
        // Returning true lets the walk go on into this node's children, so the count covers the
        // whole subtree.
        return true;
    });
    return vertices;
}

// Looks only at this node's own positions and at each of its named vec3 attributes, not at its
// children. The first NaN or infinity in x, y or z returns false.
bool allFinite(const cGeometryNode* node)
{
    for (const cVec3f& p : node->getPositions()) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return false;
        }
    }
    for (const auto& [name, values] : node->getVec3Attributes()) {
        for (const cVec3f& v : values) {
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

TEST(ShowBuild, SharedObjectsExistOnceWithTargetIdsInCreationOrder)
{
    // Only the construction of cDemoWorld, which builds all six scenes, is timed. The figure is
    // printed, not checked.
    const auto start = std::chrono::steady_clock::now();
    cDemoWorld world;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("building all six scenes: %.0f ms\n", ms);

    cSharedObjects& shared = sharedObjects();
    ASSERT_NE(shared.mainCamera, nullptr);
    // The shared handle must be the very node registered under that name in the graph.
    EXPECT_EQ(shared.mainCamera, world.graph.findNode("qvr_defcam"));
    ASSERT_EQ(shared.mainCamera->getRenderPassCount(), 1);
    // Default camera, the reflection camera, the ice camera: nothing else.
    ASSERT_EQ(world.graph.getCameraCount(), 3);
    EXPECT_EQ(world.graph.getCamera(1), shared.reflectionCamera);
    EXPECT_EQ(world.graph.getCamera(2), iceTreeScene().iceCamera);

    // Target ids follow the order of creation: glow 0, post-process chain 1 to 3, reflection 4,
    // ice camera 5.
    EXPECT_EQ(glowPass().target.id, 0);
    EXPECT_EQ(glowPass().target.texture.getWidth(), 128);
    std::vector<cPostProcessStep>& chain = world.graph.getPostProcessChain();
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].target.id, 1);
    EXPECT_EQ(chain[1].target.id, 2);
    EXPECT_EQ(chain[2].target.id, 3);
    EXPECT_EQ(chain[3].target.kind, kTargetScreen);
    EXPECT_EQ(chain[2].material.getTextureState(0).getTextureId(), 2);
    // Step 0 runs first, then steps 1 and 2 alternate four times, and step 3 draws to the screen.
    EXPECT_EQ(world.graph.getPostProcessSteps(), (std::vector<int32_t>{0, 1, 2, 1, 2, 1, 2, 1, 3}));
    EXPECT_EQ(reflectionPass().target.id, 4);
    EXPECT_EQ(reflectionPass().target.texture.getWidth(), 512);
    EXPECT_EQ(iceTreeScene().iceCamera->getRenderPass(0).target.id, 5);
    EXPECT_EQ(shared.reflectionCamera->scale.y, -1.0f);
    EXPECT_TRUE(shared.reflectionCamera->lookAtMode);

    // After the last builder, the glow pass leaves out what the corridor says does not glow, and
    // the reflection pass is the corridor's (drawn only while its camera is active).
    const cCorridorScene& corridor = corridorScene();
    // Vector equality compares element by element, so the exclusions must also appear in this
    // order.
    EXPECT_EQ(glowPass().exclude, (std::vector<cSpatialNode*>{corridor.water, corridor.splashLeft,
                                                              corridor.splashRight, corridor.waterCreak}));
    EXPECT_TRUE(reflectionPass().mainCameraOnly);
    EXPECT_EQ(reflectionPass().exclude, std::vector<cSpatialNode*>{titleCityScene().water});
}

TEST(ShowBuild, GeometryOfEveryScene)
{
    cDemoWorld world;
    // Puts one scene's top node handles under the name printed for it.
    struct cCount {
        const char* scene;
        std::vector<cSpatialNode*> nodes;
    };
    const cSnakeCityScene& snake = snakeCityScene();
    const cExtrusionScene& ex = extrusionScene();
    const cCorridorScene& co = corridorScene();
    const std::vector<cCount> scenes = {
        {"snake city", {snake.city, snake.snake, snake.water}},
        {"sculpture", {sculptureScene().pivot, sculptureScene().water}},
        {"extrusion", {ex.tubes, ex.ring, ex.cloud, ex.rain, ex.water}},
        {"ice tree", {iceTreeScene().tree, iceTreeScene().water}},
        {"corridor", {co.corridor, co.water, co.splashLeft, co.splashRight, co.waterCreak}},
        {"title city", {titleCityScene().blocks, titleCityScene().water}},
    };
    for (const cCount& scene : scenes) {
        size_t triangles = 0;
        size_t vertices = 0;
        for (cSpatialNode* node : scene.nodes) {
            // countVertices adds to the same triangles counter for every node, so the printed
            // figure is the scene's total.
            vertices += countVertices(node, &triangles);
            // Only a listed node that is itself geometry is checked for finite values; its
            // descendants are counted but not checked.
            if (node->getType() == kNodeGeometry) {
                EXPECT_TRUE(allFinite(static_cast<cGeometryNode*>(node))) << scene.scene;
            }
        }
        std::printf("%-10s %8zu vertices %8zu triangles\n", scene.scene, vertices, triangles);
    }
}

namespace {

// The defaults, 7 and an empty list, are what resetDemo has to bring back.
struct cProbeState {
    int32_t value = 7;
    std::vector<int32_t> built;
};

// Searches the current scenegraph from its root. Once the node is seen, found stays true and the
// visitor returns false, so the walk goes no deeper.
bool inGraph(cSpatialNode* node)
{
    bool found = false;
    visitPreOrder(demoScenegraph().getRoot(), [&](cSpatialNode* n) {
        found = found || n == node;
        return !found;
    });
    return found;
}

} // namespace

TEST(ShowBuild, ASecondBuildStartsFromFreshStateInItsOwnGraph)
{
    // State made through demoStateOf is reset without being listed anywhere.
    demoStateOf<cProbeState>().value = 3;
    demoStateOf<cProbeState>().built.push_back(1);
    // State reached through demoStateOf is rebuilt from its defaults, so both fields are reset.
    resetDemo();
    EXPECT_EQ(demoStateOf<cProbeState>().value, 7);
    EXPECT_TRUE(demoStateOf<cProbeState>().built.empty());

    size_t letterGroups = 0;
    size_t endPoints = 0;
    size_t triangles = 0;
    {
        cDemoWorld first;
        letterGroups = corridorScene().letterGroups.size();
        endPoints = titleCityScene().endPoints.size();
        // The returned vertex total is dropped; only the triangle count is compared between the
        // two builds.
        countVertices(demoScenegraph().getRoot(), &triangles);
    }
    cDemoWorld second;
    // Lists the builders append to hold one build's worth, not two.
    EXPECT_EQ(corridorScene().letterGroups.size(), letterGroups);
    EXPECT_EQ(titleCityScene().endPoints.size(), endPoints);
    size_t again = 0;
    countVertices(demoScenegraph().getRoot(), &again);
    // Equal triangle counts mean the second graph holds a single build's geometry, not both builds
    // together.
    EXPECT_EQ(again, triangles);
    // Every scene's handles point into the new graph.
    for (cSpatialNode* node : std::vector<cSpatialNode*>{
             snakeCityScene().snake, sculptureScene().water, extrusionScene().tubes, extrusionScene().linkD,
             iceTreeScene().water, corridorScene().corridor, titleCityScene().blocks, sharedObjects().mainCamera}) {
        ASSERT_NE(node, nullptr);
        // Each handle must be reachable from the new root, so that none still points into the
        // first, destroyed graph.
        EXPECT_TRUE(inGraph(node));
    }
}
