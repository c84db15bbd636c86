// Draws whose material has no program of its own, on both contexts, against the pictures the
// fixed-function stage drew for the same states (tests/render/stage/, taken on the compatibility
// context before the renderer left it): a textured quad, point sprites across a four-colour
// texture, and wide lines.
#include "render/cOglRenderer.h"
#include "resources/cResourceManger.h"
#include "tests/support/glTestContext.h"
#include "tests/support/lookCheck.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace qvr;
using qvr::test::cGlTestContext;

namespace {

class StageProgram : public testing::TestWithParam<eGlApi> {
protected:
    void SetUp() override { ASSERT_TRUE(mContext.ok()) << mContext.error(); }

    // A quad of half size 5 at z = 10 straight ahead of the default camera, not culled, with a
    // texture from an image on unit 0 when png names one.
    cGeometryNode* quad(const std::string& png)
    {
        cGeometryNode* node = mGraph.createGeometryNode();
        node->getPositions() = {cVec3f(-5, -5, 10), cVec3f(5, -5, 10), cVec3f(5, 5, 10), cVec3f(-5, 5, 10)};
        node->getTriangles() = {{0, 1, 2}, {0, 2, 3}};
        cMaterial& m = node->getMaterial();
        m.getPrimitiveState().setCullMode(2);
        if (!png.empty()) {
            getResourceManager().addResource(mDir.path() + "/" + png, kResourceTexture);
            cTextureState& t = m.getTextureState(0);
            t.setSource(kTextureFromImage);
            t.setType(kTexture2D);
            t.setFilter(kFilterNearest);
            t.setTextureId(getResourceManager().count() - 1);
        }
        mGraph.getRoot()->addChild(node);
        return node;
    }

    // The frame with the node drawn as a material without a program draws.
    qvr::test::cRgbImage drawWithoutProgram(cGeometryNode* node)
    {
        mRenderer.prepareSceneGraph(mGraph);
        mRenderer.prepareScene(mGraph);
        node->getMaterial().getShaderState().setProgramId(-1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mRenderer.drawFrame(mGraph, 0);
        qvr::test::cRgbImage image;
        image.width = 800;
        image.height = 600;
        std::vector<uint8_t> rgba(800 * 600 * 4);
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        image.rgb.resize(800 * 600 * 3);
        for (size_t i = 0; i < 800 * 600; ++i) {
            std::copy_n(&rgba[i * 4], 3, &image.rgb[i * 3]);
        }
        return image;
    }

    // The picture against its reference (or, with QVR_STAGE_REFERENCES set, written there).
    void expectAsTheStageDrew(const qvr::test::cRgbImage& image, const std::string& name)
    {
        if (const char* out = std::getenv("QVR_STAGE_REFERENCES")) {
            qvr::test::writeRgbPng(std::string(out) + "/" + name + ".png", image);
            return;
        }
        const qvr::test::cRgbImage reference =
            qvr::test::readRgbPng(std::string(QVR_TEST_SOURCE_DIR) + "/render/stage/" + name + ".png");
        ASSERT_FALSE(reference.empty()) << name;
        size_t differing = 0, lit = 0;
        for (size_t k = 0; k < image.rgb.size(); ++k) {
            differing += std::abs(image.rgb[k] - reference.rgb[k]) > 1;
            lit += image.rgb[k] != 0;
        }
        EXPECT_EQ(differing, 0u) << name;
        EXPECT_GT(lit, 100u) << name << ": something was drawn";
    }

    qvr::test::cScratchDir mDir{true};
    cGlTestContext mContext{GetParam()};
    cOglRenderer mRenderer;
    cScenegraph mGraph;
};

} // namespace

TEST_P(StageProgram, DrawsAsTheFixedFunctionStageDid)
{
    // Four texels: red, green at the bottom; blue, white at the top (rows run top down in PNG).
    const std::vector<unsigned char> texels = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    qvr::test::writePng("four.png", 2, 2, 3, texels);
    qvr::test::writeSolidPng("orange.png", 2, 2, 230, 120, 40);

    // A textured quad: the texture modulates the colour; the mesh has no texture coordinates, so
    // the texel at (0, 0) covers it.
    cGeometryNode* textured = quad("orange.png");
    expectAsTheStageDrew(drawWithoutProgram(textured), "textured");
    mGraph.removeNode(textured);

    // Points are sprites of their size, the texture across each from its upper left corner.
    cGeometryNode* points = quad("four.png");
    points->getPositions() = {cVec3f(0, 0, 10), cVec3f(3, 2, 10), cVec3f(-4, -1, 10)};
    points->getTriangles().clear();
    points->getMaterial().getPrimitiveState().setPrimType(kPrimPoints);
    points->getMaterial().getPrimitiveState().getPointSize() = cAnimatableFloat(24);
    expectAsTheStageDrew(drawWithoutProgram(points), "sprites");
    mGraph.removeNode(points);

    // Lines of the primitive state's width, in the current colour.
    cGeometryNode* lines = quad("");
    lines->getMaterial().getPrimitiveState().setPrimType(kPrimLines);
    lines->getMaterial().getPrimitiveState().getLineWidth() = cAnimatableFloat(5);
    expectAsTheStageDrew(drawWithoutProgram(lines), "lines");
}

INSTANTIATE_TEST_SUITE_P(BothContexts, StageProgram, testing::Values(eGlApi::kDesktop, eGlApi::kEs3),
                         [](const testing::TestParamInfo<eGlApi>& info) {
                             return info.param == eGlApi::kEs3 ? "Es3" : "Desktop";
                         });
