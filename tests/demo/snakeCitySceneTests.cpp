// The snake city scene: block placement and its random draws, the cut at 7.8 s, the seed morphs.
#include "tests/demo/demoWorld.h"

#include "demo/sceneToolkit.h"
#include "demo/snakeCityScene.h"
#include "demo/snakeStage.h"
#include "math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qvr;
using namespace demo;
using namespace demo::test;

namespace {

// Returns the camera's look vector as target minus position, without normalising it, so the checks
// below can compare raw offsets such as -1400 or 400 directly.
cVec3f lookDirection(cCameraNode* camera)
{
    cVec3f d = camera->getLookAtTarget();
    d.subtract(camera->getPosition());
    return d;
}

} // namespace

// Every vertex of a city block must carry its block's displacement. The 500 street blocks must
// take their random draws in block order after seedRandom(1). The snake mesh holds 5000 copies of
// the same template and starts hidden.
TEST(SnakeCityScene, BlocksShareOneDisplacementDrawnInOrder)
{
    cDemoWorld world;
    const cSnakeCityScene& s = snakeCityScene();
    // perBlock is the template's vertex count; the city and snake meshes repeat the template, so
    // each per-vertex array must be an exact multiple of it.
    const size_t perBlock = s.blockTemplate->getPositions().size();
    ASSERT_GT(perBlock, 0u);
    const cVec2Array& displace = s.city->getVec2Attributes().at("displace");
    ASSERT_EQ(s.city->getPositions().size(), 500 * perBlock);
    ASSERT_EQ(displace.size(), 500 * perBlock);
    EXPECT_EQ(s.city->getVec3Attributes().at("normals").size(), 500 * perBlock);

    // The sculpture builds first and draws nothing, so the street takes the first 500 draws.
    seedRandom(1);
    // Rebuilds each block's expected offset: t = i * 1.2, y = t * 48 - 12000, and x = sin(t) *
    // 1000 pushed right by r on even blocks and left on odd ones. Block 0 gives t = 0, so x = r
    // and y = -12000; block 1 gives t = 1.2 and y = -11942.4.
    for (int32_t i = 0; i < 500; ++i) {
        const float t = static_cast<float>(i) * 1.2f;
        // One draw per block, in block order, so an extra or reordered draw in the scene shifts
        // every later block's x.
        const float r = static_cast<float>(randomInt() % 5000 + 2500);
        const float x = std::sin(t) * 1000.0f + (i % 2 == 0 ? r : -r);
        for (size_t v = 0; v < perBlock; ++v) {
            // Block i's vertices start at i * perBlock; ASSERT stops at the first mismatch instead
            // of reporting all perBlock copies of it.
            const auto& d = displace[i * perBlock + v];
            ASSERT_FLOAT_EQ(d[0], x) << "block " << i;
            ASSERT_FLOAT_EQ(d[1], t * 48.0f - 12000.0f) << "block " << i;
        }
    }
    const size_t snakeBlock = s.blockTemplate->getPositions().size();
    const cVec2Array& snake = s.snake->getVec2Attributes().at("displace");
    ASSERT_EQ(snake.size(), 5000 * snakeBlock);
    // The first and last snake blocks sit at (-250, -500) and (240, 490), fixing both ends of the
    // snake's displacement layout.
    EXPECT_FLOAT_EQ(snake[0][0], -250.0f);
    EXPECT_FLOAT_EQ(snake[0][1], -500.0f);
    EXPECT_FLOAT_EQ(snake[4999 * snakeBlock][0], 240.0f);
    EXPECT_FLOAT_EQ(snake[4999 * snakeBlock][1], 490.0f);
    // The snake is hidden at build time and only appears in view 2, while the template it was
    // copied from stays visible.
    EXPECT_FALSE(s.snake->getOwnVisible());
    EXPECT_TRUE(s.blockTemplate->getOwnVisible());
}

// Steps across the cut: at 7799 ms view 0 holds with the title shown; at 7800 view 1 hides the
// title and sets fadeToColor to 1; at 15620 view 2 shows the snake.
TEST(SnakeCityScene, CutAt7800ChangesViewAndHidesTheTitle)
{
    cDemoWorld world;
    const cSnakeCityScene& s = snakeCityScene();
    // 7799 is the last millisecond before the cut, so view 0 and its look vector of (-1400, 1000)
    // must still hold here.
    world.at(7799);
    updateSnakeCityScene();
    EXPECT_EQ(s.viewIndex, 0);
    EXPECT_TRUE(s.titleQuad->getOwnVisible());
    cVec3f d = lookDirection(s.camera);
    EXPECT_NEAR(d.x, -1400.0f, 0.01f);
    EXPECT_NEAR(d.y, 1000.0f, 0.01f);
    // The scene's own camera must be the graph's active one, or the look checks would test a
    // camera that is not drawn.
    EXPECT_EQ(s.camera, world.graph.getActiveCamera());

    world.at(7800);
    updateSnakeCityScene();
    EXPECT_EQ(s.viewIndex, 1);
    EXPECT_FALSE(s.titleQuad->getOwnVisible());
    EXPECT_FLOAT_EQ(fragmentFloat(s.fadeQuad, "fadeToColor"), 1.0f);
    d = lookDirection(s.camera);
    EXPECT_NEAR(d.x, 0.0f, 0.01f);
    // After the cut the look vector has no x part and points 400 along z.
    EXPECT_NEAR(d.z, 400.0f, 0.01f);
    // The reflection camera follows the main one.
    EXPECT_EQ(sharedObjects().reflectionCamera->getLookAtTarget().z, s.camera->getLookAtTarget().z);
    EXPECT_FALSE(s.snake->getOwnVisible());

    // 15620 ms brings view 2; the reflection pass then leaves out exactly the water and the title
    // quad, in that order.
    world.at(15620);
    updateSnakeCityScene();
    EXPECT_EQ(s.viewIndex, 2);
    EXPECT_TRUE(s.snake->getOwnVisible());
    EXPECT_EQ(reflectionPass().exclude, (std::vector<cSpatialNode*>{s.water, s.titleQuad}));
}

// The snake's seed timer fires after 1200 ms: after eleven 100 ms frames seedT is 1100/1200, and
// the twelfth frame starts a morph from seed 1 with the timer reset and an interval in 1500..2149.
// The city's morph waits for 7800 and then takes an interval in 300..349.
TEST(SnakeCityScene, CitySeedsWaitForTheCutWhileTheSnakeReseedsAt1200)
{
    cDemoWorld world;
    const cSnakeCityScene& s = snakeCityScene();
    for (int32_t frame = 1; frame <= 11; ++frame) {
        world.advance(100);
        updateSnakeCityScene();
    }
    // Exact comparison is deliberate: seeds are whole numbers that are assigned, never computed.
    EXPECT_EQ(s.snakeMorph.fromSeed, 0.0f);
    EXPECT_FLOAT_EQ(vertexFloat(s.snake, "seedT"), 1100.0f / 1200.0f);
    world.advance(100);
    updateSnakeCityScene();
    EXPECT_EQ(s.snakeMorph.fromSeed, 1.0f);
    EXPECT_EQ(s.snakeMorph.timer, 0);
    EXPECT_GE(s.snakeMorph.interval, 1500);
    EXPECT_LT(s.snakeMorph.interval, 2150);
    EXPECT_FLOAT_EQ(vertexFloat(s.snake, "toSeed"), s.snakeMorph.toSeed);

    // Stops once one more 100 ms step would reach 7800, so the next frame is the one that crosses
    // the cut.
    while (demoTimeMs + 100 < 7800) {
        world.advance(100);
        updateSnakeCityScene();
    }
    EXPECT_EQ(s.cityMorph.toSeed, 1.0f);
    EXPECT_EQ(s.cityMorph.fromSeed, 0.0f);
    EXPECT_GT(vertexFloat(s.city, "seedT"), 1.0f);  // the timer ran on before the morph began
    world.advance(100);
    updateSnakeCityScene();
    EXPECT_EQ(s.cityMorph.fromSeed, 1.0f);
    EXPECT_GE(s.cityMorph.interval, 300);
    EXPECT_LT(s.cityMorph.interval, 350);
    // The city's seedT restarts at 0 when its morph begins, after having run past 1 while it
    // waited.
    EXPECT_FLOAT_EQ(vertexFloat(s.city, "seedT"), 0.0f);
}

// The snake's stage followed on the CPU: every block's corners shared once, no place known before
// the first seed, and afterwards each vertex where the stage's formula puts it.
TEST(SnakeCityScene, TheSnakesStageIsFollowedBlockByBlock)
{
    cDemoWorld world;
    cSnakeCityScene& s = snakeCityScene();
    const cGeometryNode& snake = *s.snake;
    const cVec3Array& corners = snake.getPositions();
    const size_t perBlock = s.blockTemplate->getPositions().size();
    ASSERT_EQ(corners.size(), 5000 * perBlock);

    // Each vertex names an alias at or before itself with the same corner in the same block.
    // Self-aliased vertices are the ones placed for real, and the rest copy them.
    const std::vector<uint32_t>& aliases = snake.getPositionAliases();
    ASSERT_EQ(aliases.size(), corners.size());
    size_t own = 0;
    for (uint32_t v = 0; v < aliases.size(); ++v) {
        ASSERT_LE(aliases[v], v);
        own += aliases[v] == v;
        const cVec3f& a = corners[aliases[v]];
        EXPECT_TRUE(a.x == corners[v].x && a.y == corners[v].y && a.z == corners[v].z);
        EXPECT_EQ(aliases[v] / perBlock, v / perBlock);  // never another block's corner
    }
    EXPECT_EQ(own, 5000u * 8u);  // a box's eight corners, each placed once

    cStagePlacement placement;
    // With no seeds set, a negative slack reports that no placement is known yet.
    snakeStagePositions(snake, s.snake->getMaterial().getShaderState().vertexVars(), placement);
    EXPECT_LT(placement.slack, 0.0f);  // "fromSeed" and "toSeed" are not set before the first draw

    setVertexFloat(s.snake, "fromSeed", 1.0f);
    setVertexFloat(s.snake, "toSeed", 3.0f);
    setVertexFloat(s.snake, "seedT", 1.5f);  // clamped to 1: the seed is 3
    snakeStagePositions(snake, s.snake->getMaterial().getShaderState().vertexVars(), placement);
    ASSERT_EQ(placement.positions.size(), corners.size());
    EXPECT_GT(placement.slack, 0.0f);
    EXPECT_LT(placement.slack, 0.5f);
    const cVec2Array& displace = snake.getVec2Attributes().at("displace");
    float reach = 0.0f;
    for (size_t v = 0; v < corners.size(); v += 997) {
        // Recomputes the stage in double on every 997th vertex. w = sin(dz * 0.021 + 9) * cos(dx *
        // 0.029 - 3), y = corner.y * (8 + 60 * max(w, 0)) + 80 * w, and x and z are corner * 8
        // plus the displacement; w = 0 leaves y = corner.y * 8.
        const double w = std::sin(displace[v][1] * 0.021 + 9.0) * std::cos(displace[v][0] * 0.029 - 3.0);
        const double y = corners[v].y * (8.0 + 60.0 * std::max(w, 0.0)) + 80.0 * w;
        EXPECT_NEAR(placement.positions[v].x, corners[v].x * 8.0 + displace[v][0], 1e-3);
        EXPECT_NEAR(placement.positions[v].y, y, 1e-3);
        EXPECT_NEAR(placement.positions[v].z, corners[v].z * 8.0 + displace[v][1], 1e-3);
    }
    for (const cVec3f& p : placement.positions) {
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    // reach is the largest absolute coordinate over all placed vertices; exact equality holds
    // because both sides take the max of the same floats.
    EXPECT_EQ(placement.reach, reach);
}
