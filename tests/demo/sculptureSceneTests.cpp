// The sculpture scene: the pivot, the picture, the camera's start, the held fade and the stage
// followed on the CPU.
#include "tests/demo/demoWorld.h"

#include "demo/sceneToolkit.h"
#include "demo/sculptureScene.h"
#include "demo/sculptureStage.h"
#include "demo/stageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace qvr;
using namespace demo;
using namespace demo::test;

TEST(SculptureScene, PivotPictureAndCameraAtTheStart)
{
    cDemoWorld world;
    const cSculptureScene& s = sculptureScene();
    EXPECT_EQ(s.sculpture->getParent(), s.pivot);
    EXPECT_EQ(s.pivot->getParent(), world.graph.getRoot());
    EXPECT_EQ(s.overlayQuad->getMaterial().getTextureState(0).getTextureId(), 34);
    EXPECT_EQ(s.water->scale.x, 40.0f);
    EXPECT_FALSE(s.pivot->getOwnVisible());

    world.at(39001, 1);
    updateSculptureScene();
    const cVec3f p = s.camera->getPosition();
    EXPECT_NEAR(p.x, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 879.0f);
    EXPECT_NEAR(p.z, 1220.0f, 0.01f);
    EXPECT_FLOAT_EQ(s.camera->getLookAtTarget().y, 400.0f);
    EXPECT_TRUE(s.pivot->getOwnVisible());
    EXPECT_EQ(s.pivot->getPosition().y, 830.0f);
    EXPECT_EQ(s.pivot->getMaterial().getPrimitiveState().getCullMode(), 2);
    EXPECT_FLOAT_EQ(vertexVec3(s.sculpture, "posOff").y, 800.0f);
    EXPECT_EQ(sharedObjects().reflectionCamera->getPosition().z, p.z);
}

TEST(SculptureScene, FadeRisesAndHoldsFrom54050)
{
    cDemoWorld world;
    const cSculptureScene& s = sculptureScene();
    // 33 ms frames from 39000 miss 54050 itself: the last frame inside the ramp sets the value
    // that is then held until the cut.
    world.at(39000);
    float held = -1.0f;
    while (demoTimeMs < 54650) {
        updateSculptureScene();
        const float fade = fragmentFloat(s.fadeQuad, "fadeToColor");
        if (demoTimeMs < 52650) {
            ASSERT_EQ(fade, 0.0f) << demoTimeMs;
        } else if (demoTimeMs > 54050) {
            held = held < 0.0f ? fade : held;
            ASSERT_EQ(fade, held) << demoTimeMs;
        }
        world.advance(33);
    }
    EXPECT_GT(held, 0.99f);
    EXPECT_NEAR(s.clock, 15.65f, 0.05f);
    world.at(54050);
    updateSculptureScene();
    world.at(54300);
    updateSculptureScene();
    EXPECT_EQ(fragmentFloat(s.fadeQuad, "fadeToColor"), 1.0f);
}

// The sculpture's stage followed on the CPU: nothing known before the scene sets "anim", then
// each vertex moved along its normal by the ripple, within the slack the coverage test allows.
TEST(SculptureScene, TheSculpturesStageIsFollowedVertexByVertex)
{
    cDemoWorld world;
    const cSculptureScene& s = sculptureScene();
    auto* mesh = static_cast<cGeometryNode*>(s.sculpture->findByName("sculpture"));
    ASSERT_NE(mesh, nullptr);
    // The model the show's table gives the module the sculpture is drawn with.
    const cVertexStage* stage = vertexStageTable().find(s.sculpture->getMaterial().getShaderState().vertexModules());
    ASSERT_TRUE(stage && stage->model);
    const cStagePositions& model = stage->model;
    const cShaderVariables& vars = s.sculpture->getMaterial().getShaderState().vertexVars();
    cStagePlacement placement;
    model(*mesh, vars, placement);
    EXPECT_LT(placement.slack, 0.0f);

    world.at(39000);
    while (demoTimeMs < 54000) {  // late in the scene: the largest arguments
        updateSculptureScene();
        world.advance(33);
    }
    model(*mesh, vars, placement);
    const cVec3Array& rest = mesh->getPositions();
    ASSERT_EQ(placement.positions.size(), rest.size());
    EXPECT_GT(placement.slack, 0.0f);
    EXPECT_LT(placement.slack, 0.1f);
    const double anim = vertexFloat(s.sculpture, "anim");
    EXPECT_GT(anim, 30.0);
    const cVec3Array& normals = mesh->getVec3Attributes().at("normals");
    float reach = 0.0f;
    for (size_t v = 0; v < rest.size(); ++v) {
        const cVec3f& p = rest[v];
        const cVec3f& n = normals[v];
        const double length = std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
        const double ripple = std::sin(p.y * 0.025 + anim) * std::cos(p.x * 0.02 - anim * 0.7 + 0.8);
        const double move = ripple * 18.0 / length;
        ASSERT_NEAR(placement.positions[v].x, p.x + n.x * move, 1e-3) << v;
        ASSERT_NEAR(placement.positions[v].y, p.y + n.y * move, 1e-3) << v;
        ASSERT_NEAR(placement.positions[v].z, p.z + n.z * move, 1e-3) << v;
        reach = std::max({reach, std::fabs(placement.positions[v].x), std::fabs(placement.positions[v].y),
                          std::fabs(placement.positions[v].z)});
    }
    EXPECT_EQ(placement.reach, reach);

    cGeometryNode& bare = *world.graph.createGeometryNode();  // no normals: no stage to follow
    world.graph.getRoot()->addChild(&bare);
    bare.getPositions() = rest;
    model(bare, vars, placement);
    EXPECT_LT(placement.slack, 0.0f);
    bare.getVec3Attributes()["normals"] = normals;
    bare.getVec3Attributes()["normals"][7] = cVec3f(0, 0, 0);  // one without a direction
    model(bare, vars, placement);
    EXPECT_LT(placement.slack, 0.0f);
}
