// Triangles left out for covering no pixel centre, against the real rasteriser: the picture of
// the kept triangles is the picture of all of them, to the byte.
#include "render/cOglRenderer.h"
#include "scene/cGeometryNode.h"
#include "render/pixelCoverage.h"
#include "render/vertexStages.h"
#include "tests/support/glTestContext.h"
#include "tests/support/testSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

using namespace qvr;
using qvr::test::cGlTestContext;
using qvr::test::cScratchDir;
using qvr::test::writeFile;

namespace {

// Many triangles of every size in front of a camera looking down -z, most of them slivers far
// away, a few crossing the eye's plane or reaching far outside the view; each in its own colour.
void scatter(cGeometryNode& mesh, std::vector<unsigned char>& colours, int32_t count, float ahead = -1.0f)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> across(-80.0f, 80.0f);
    std::uniform_real_distribution<float> depth(-400.0f, -5.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> size(0.0f, 1.0f);
    for (int32_t k = 0; k < count; ++k) {
        const cVec3f centre(across(random), across(random), k % 500 == 0 ? 0.0f : -ahead * depth(random));
        float reach = 0.05f + 3.0f * size(random) * size(random) * size(random);
        if (k % 997 == 0) {
            reach = 300.0f;
        }
        const uint32_t base = static_cast<uint32_t>(mesh.getPositions().size());
        for (int v = 0; v < 3; ++v) {
            mesh.getPositions().push_back(
                centre.plus(cVec3f(unit(random), unit(random), unit(random) * 0.3f).scaled(reach)));
            colours.insert(colours.end(), {static_cast<unsigned char>(k), static_cast<unsigned char>(k >> 8),
                                           static_cast<unsigned char>(97 + k % 151), 255});
        }
        mesh.getTriangles().push_back({base, base + 1, base + 2});
    }
}

// The colours as the "tint" attribute, drawn unculled by the given shader modules.
void tintAndShade(cGeometryNode& mesh, const std::vector<unsigned char>& colours, const char* vertex,
                  const char* fragment)
{
    cVec4Array& tint = mesh.getVec4Attributes()["tint"];
    for (size_t k = 0; k + 3 < colours.size(); k += 4) {
        tint.push_back({colours[k] / 255.0f, colours[k + 1] / 255.0f, colours[k + 2] / 255.0f, 1.0f});
    }
    cMaterial& m = mesh.getMaterial();
    m.getPrimitiveState().setCullMode(2);
    m.getShaderState().vertexModules() = {vertex};
    m.getShaderState().fragmentModules() = {fragment};
}

std::vector<unsigned char> readScreen()
{
    std::vector<unsigned char> pixels(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A frame drawn into a 128 x 128 viewport in the corner of the screen (the glow pass's target)
// and then on the whole screen: the screen's pixels, then the small view's.
std::vector<unsigned char> drawInBothViews(cOglRenderer& renderer, cScenegraph& graph)
{
    glClearColor(0, 0, 0, 0);
    glViewport(0, 0, 128, 128);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.drawFrame(graph, 0);
    std::vector<unsigned char> small(128 * 128 * 4);
    glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, small.data());
    glViewport(0, 0, 800, 600);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer.drawFrame(graph, 0);
    std::vector<unsigned char> pixels = readScreen();
    pixels.insert(pixels.end(), small.begin(), small.end());
    return pixels;
}

// The same bytes, and a picture worth comparing (blue is never 0 where a triangle was drawn).
void expectTheSamePicture(const std::vector<unsigned char>& whole, const std::vector<unsigned char>& other)
{
    ASSERT_EQ(whole.size(), other.size());
    size_t differing = 0;
    size_t lit = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        differing += whole[i] != other[i];
        lit += i % 4 == 2 && whole[i] != 0;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(lit, 10000u);
}

} // namespace

// The renderer's own path: a mesh with culling runs (its slivers left out, then for a while not,
// where it keeps most of them) against the same mesh without, frame after frame, in the same
// views as the show's: a glow pass into a 128 x 128 target and the screen.
TEST(PixelCoverageOnScreen, TheRendererDrawsAStillMeshAsTheSameMeshWithoutRuns)
{
    cScratchDir dir{true};
    cGlTestContext context;
    ASSERT_TRUE(context.ok()) << context.error();
    writeFile("tint_v.glsl", "attribute vec4 tint;\nvarying vec4 vTint;\n"
                             "void main() { vTint = tint; gl_Position = ftransform(); }\n");
    writeFile("tint_f.glsl", "varying vec4 vTint;\nvoid main() { gl_FragColor = vTint; }\n");
    cScenegraph graph;
    cOglRenderer renderer;
    cGeometryNode* meshes[2] = {graph.createGeometryNode(), graph.createGeometryNode()};
    for (cGeometryNode* mesh : meshes) {
        std::vector<unsigned char> colours;
        scatter(*mesh, colours, 20000, 1.0f);
        tintAndShade(*mesh, colours, "tint_v", "tint_f");
        graph.getRoot()->addChild(mesh);
    }
    meshes[0]->buildCullingChunks(64, cCullingReach::still());
    ASSERT_FALSE(meshes[0]->getCullingChunks().empty());
    cVertexStageTable stages;
    stages.still("tint_v");
    renderer.setVertexStages(&stages);
    renderer.prepareSceneGraph(graph);
    renderer.prepareScene(graph);

    const auto frame = [&](int32_t shown, float turn) {
        meshes[shown]->setVisible(true);
        meshes[1 - shown]->setVisible(false);
        graph.getRoot()->getRotation().setAxisAngle(turn, cVec3f(0.0f, 1.0f, 0.0f));
        return drawInBothViews(renderer, graph);
    };
    // Twenty frames: enough for a mesh that keeps most of its triangles to go without the
    // projection and come back to it.
    for (int32_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const float turn = 0.01f * static_cast<float>(k);
        const std::vector<unsigned char> culled = frame(0, turn);
        expectTheSamePicture(frame(1, turn), culled);
    }

    // The profile says what reached the driver: every triangle of the mesh without runs, fewer of
    // the one with them, in both viewports.
    cRenderProfile profile;
    renderer.setProfile(&profile);
    frame(0, 0.0f);
    frame(1, 0.0f);
    renderer.setProfile(nullptr);
    std::vector<int64_t> drawn;
    for (const cProfileSample& sample : profile.samples()) {
        if (sample.isNode) {
            EXPECT_EQ(sample.triangles, 20000) << sample.label;
            drawn.push_back(sample.drawn);
        }
    }
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_GT(drawn[0], 0);
    EXPECT_LT(drawn[0], 20000 / 2);  // the small viewport: mostly slivers
    EXPECT_GT(drawn[1], 0);
    EXPECT_LT(drawn[1], 20000);
    EXPECT_EQ(drawn[2], 20000);
    EXPECT_EQ(drawn[3], 20000);
    // llvmpipe is handed a large draw in pieces, so that it never holds the bins of all of it:
    // the whole mesh on the screen takes two calls, the same picture as above.
    const cProfileSample& screen = profile.samples().back();  // a view's sample follows its nodes'
    EXPECT_EQ(screen.viewDrawn, 20000) << screen.label;
    EXPECT_EQ(screen.drawCalls, 2) << screen.label;
}

// A mesh whose vertex stage moves its vertices (a wave lifts each by sin of its x and a uniform),
// drawn with a model of that stage and aliases for its shared places, against the same mesh
// drawn whole; a model that cannot tell, or gives the wrong count, leaves everything in.
TEST(PixelCoverageOnScreen, TheRendererDrawsAMovingMeshFromItsStageModelAsTheWholeMesh)
{
    cScratchDir dir{true};
    cGlTestContext context;
    ASSERT_TRUE(context.ok()) << context.error();
    writeFile("wave_v.glsl", "attribute vec4 tint;\nuniform float phase;\nvarying vec4 vTint;\n"
                             "void main() {\n  vec4 p = gl_Vertex;\n  p.y += 4.0 * sin(p.x * 0.3 + phase);\n"
                             "  vTint = tint;\n  gl_Position = gl_ModelViewProjectionMatrix * p;\n}\n");
    writeFile("wave_f.glsl", "varying vec4 vTint;\nvoid main() { gl_FragColor = vTint; }\n");
    cScenegraph graph;
    cOglRenderer renderer;
    cGeometryNode* meshes[2] = {graph.createGeometryNode(), graph.createGeometryNode()};
    for (cGeometryNode* mesh : meshes) {
        std::vector<unsigned char> colours;
        scatter(*mesh, colours, 10000, 1.0f);
        // The same triangles again, darker, on vertices of their own at the same places.
        const size_t first = mesh->getPositions().size();
        for (size_t v = 0; v < first; ++v) {
            mesh->getPositions().push_back(mesh->getPositions()[v]);
            colours.insert(colours.end(), {colours[v * 4], colours[v * 4 + 1], static_cast<unsigned char>(40), 255});
        }
        for (size_t t = 0; t < 10000; ++t) {
            cTriangle copy = mesh->getTriangles()[t];
            for (uint32_t& index : copy) {
                index += static_cast<uint32_t>(first);
            }
            mesh->getTriangles().push_back(copy);
        }
        tintAndShade(*mesh, colours, "wave_v", "wave_f");
        graph.getRoot()->addChild(mesh);
    }
    std::vector<uint32_t> aliases(meshes[0]->getPositions().size());
    for (uint32_t v = 0; v < aliases.size(); ++v) {
        aliases[v] = v < aliases.size() / 2 ? v : v - static_cast<uint32_t>(aliases.size() / 2);
    }
    meshes[0]->setPositionAliases(aliases);
    float phase = 0.0f;
    float slack = 1e-3f;
    int32_t extra = 0;
    // The model takes the phase from the values of the material being drawn, as the stage does.
    cVertexStageTable stages;
    renderer.setVertexStages(&stages);
    stages.modelled("wave_v", [&](const cGeometryNode& mesh, const cShaderVariables& vertexVars,
                                  cStagePlacement& placement) {
        placement.positions = mesh.getPositions();
        placement.positions.resize(static_cast<size_t>(static_cast<int64_t>(placement.positions.size()) + extra));
        placement.reach = 0.0f;
        const float drawnPhase = vertexVars.floats.at("phase").evaluate(0.0f);
        for (cVec3f& p : placement.positions) {
            p.y += 4.0f * std::sin(p.x * 0.3f + drawnPhase);
            placement.reach = std::max({placement.reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        placement.slack = slack;
    });
    renderer.prepareSceneGraph(graph);
    renderer.prepareScene(graph);

    // Both meshes run the modelled module: the second is drawn with the culling switched off.
    const auto frame = [&](int32_t shown, cRenderProfile* profile) {
        renderer.setCulling(shown == 0);
        meshes[shown]->setVisible(true);
        meshes[1 - shown]->setVisible(false);
        meshes[shown]->getMaterial().getShaderState().vertexVars().floats["phase"] = cAnimatableFloat(phase);
        renderer.setProfile(profile);
        std::vector<unsigned char> pixels = drawInBothViews(renderer, graph);
        renderer.setProfile(nullptr);
        return pixels;
    };
    const auto drawnByNode = [](const cRenderProfile& profile) {
        std::vector<int64_t> drawn;
        for (const cProfileSample& sample : profile.samples()) {
            if (sample.isNode) {
                drawn.push_back(sample.drawn);
            }
        }
        return drawn;
    };
    for (int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        phase = 0.7f * static_cast<float>(k);
        cRenderProfile profile;
        const std::vector<unsigned char> moved = frame(0, &profile);
        expectTheSamePicture(frame(1, nullptr), moved);
        const std::vector<int64_t> drawn = drawnByNode(profile);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_LT(drawn[0], 20000 / 2);  // the small viewport: mostly slivers
        EXPECT_GT(drawn[0], 0);
    }

    // A placement that cannot be told, or one of the wrong length: every triangle is drawn.
    for (const auto& [badSlack, badExtra] : {std::pair<float, int32_t>{-1.0f, 0}, {1e-3f, 1}, {1e-3f, -1}}) {
        slack = badSlack;
        extra = badExtra;
        // A draw that keeps everything lets the next fifteen at its size go without the model,
        // so of sixteen frames at least one asks it.
        cRenderProfile profile;
        for (int32_t k = 0; k < 16; ++k) {
            frame(0, &profile);
        }
        const std::vector<int64_t> counts = drawnByNode(profile);
        EXPECT_EQ(counts.size(), 32u);
        for (int64_t count : counts) {
            EXPECT_EQ(count, 20000) << "extra " << badExtra;
        }
    }
}

// What a draw may leave out is the table's to say, from the vertex module bound for it: the same
// still mesh drawn by a still module, by one the table does not know, by one that lifts its
// vertices further than the mesh declared or within it, and by a listed module that does not
// compile. Every picture is the whole mesh's; only the first leaves out slivers, and the two the
// table does not vouch for are named on standard error.
TEST(PixelCoverageOnScreen, TheTableOfVertexModulesDecidesWhatADrawLeavesOut)
{
    cScratchDir dir{true};
    cGlTestContext context;
    ASSERT_TRUE(context.ok()) << context.error();
    const std::string tint = "attribute vec4 tint;\nvarying vec4 vTint;\n";
    writeFile("tint_v.glsl", tint + "void main() { vTint = tint; gl_Position = ftransform(); }\n");
    writeFile("other_v.glsl", tint + "void main() { vTint = tint; gl_Position = ftransform(); }\n");
    writeFile("lift_v.glsl", tint + "void main() {\n  vec4 p = gl_Vertex;\n  p.y += 0.5 * sin(p.x);\n"
                                    "  vTint = tint;\n  gl_Position = gl_ModelViewProjectionMatrix * p;\n}\n");
    writeFile("broken_v.glsl", tint + "void main() { vTint = tint; gl_Position = ftransform() }\n");
    writeFile("tint_f.glsl", "varying vec4 vTint;\nvoid main() { gl_FragColor = vTint; }\n");
    struct cCase {
        const char* module;
        cCullingReach declared;
        bool leavesOut;
        const char* warning;
    };
    const cCase cases[] = {{"tint_v", cCullingReach::still(), true, nullptr},
                           {"other_v", cCullingReach::still(), false, "not in the table"},
                           {"lift_v", cCullingReach::still(), false, "may move them further"},
                           {"lift_v", cCullingReach::within(0.5f), false, nullptr},
                           {"broken_v", cCullingReach::still(), false, "whose program failed"}};
    cScenegraph graph;
    cOglRenderer renderer;
    cVertexStageTable stages;
    stages.still("tint_v").lifting("lift_v", 0.5f).still("broken_v");
    renderer.setVertexStages(&stages);
    std::vector<cGeometryNode*> meshes;
    for (const cCase& c : cases) {
        cGeometryNode* mesh = graph.createGeometryNode();
        std::vector<unsigned char> colours;
        scatter(*mesh, colours, 20000, 1.0f);
        tintAndShade(*mesh, colours, c.module, "tint_f");
        mesh->buildCullingChunks(64, c.declared);
        mesh->getName() = std::string("case ") + std::to_string(meshes.size());
        graph.getRoot()->addChild(mesh);
        meshes.push_back(mesh);
    }
    testing::internal::CaptureStdout();  // the broken module's "vert prog fail"
    renderer.prepareSceneGraph(graph);
    renderer.prepareScene(graph);
    testing::internal::GetCapturedStdout();

    const auto frame = [&](size_t shown, bool culling, cRenderProfile* profile) {
        for (size_t k = 0; k < meshes.size(); ++k) {
            meshes[k]->setVisible(k == shown);
        }
        renderer.setCulling(culling);
        renderer.setProfile(profile);
        std::vector<unsigned char> pixels = drawInBothViews(renderer, graph);
        renderer.setProfile(nullptr);
        return pixels;
    };
    for (size_t k = 0; k < meshes.size(); ++k) {
        SCOPED_TRACE(meshes[k]->getName() + ", " + cases[k].module);
        const std::vector<unsigned char> whole = frame(k, false, nullptr);
        cRenderProfile profile;
        testing::internal::CaptureStderr();
        const std::vector<unsigned char> pixels = frame(k, true, &profile);
        const std::string said = testing::internal::GetCapturedStderr();
        if (cases[k].module != std::string("broken_v")) {
            expectTheSamePicture(whole, pixels);
        }
        int64_t asked = 0;
        int64_t drawn = 0;
        for (const cProfileSample& sample : profile.samples()) {
            if (sample.isNode) {
                asked += sample.triangles;
                drawn += sample.drawn;
            }
        }
        EXPECT_EQ(asked, 2 * 20000);
        if (cases[k].leavesOut) {
            EXPECT_LT(drawn, asked * 3 / 4);
        } else {
            EXPECT_EQ(drawn, asked) << "no sliver may be left out";
        }
        if (cases[k].warning) {
            EXPECT_NE(said.find("mesh \"" + meshes[k]->getName() + "\""), std::string::npos) << said;
            EXPECT_NE(said.find(cases[k].warning), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.find("drawn whole"), std::string::npos) << said;
        }
    }
}
