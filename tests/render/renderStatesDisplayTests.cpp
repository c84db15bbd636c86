// The OpenGL renderer's state tables, texture kinds, noise table, primitives and the
// post-processing order on a real context.
#include "render/cOglRenderer.h"
#include "resources/cResourceManger.h"
#include "tests/support/glTestContext.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

using namespace qvr;
using qvr::test::cGlTestContext;
using qvr::test::cScratchDir;
using qvr::test::writeFile;

namespace {

// One colour from a fragment vec3 "rgb" and float "alpha".
const char* const kRgba =
    "uniform vec3 rgb;\nuniform float alpha;\nvoid main() { gl_FragColor = vec4(rgb, alpha); }\n";
// Screen-quad pass-through and "read a target, add a step" for post-processing.
const char* const kPass2D =
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";
const char* const kAddStep =
    "uniform sampler2D src;\nuniform float add;\n"
    "void main() { gl_FragColor = texture2D(src, gl_TexCoord[0].st) + vec4(add, 0.0, 0.0, 1.0); }\n";

// Each test gets its own scratch directory, GL context, renderer and scene graph. Members are
// built in the order listed and destroyed in reverse, so the graph and the renderer go before the
// context they use. SetUp writes the shader modules that the tests name.
class RendererStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops SetUp, and gtest then skips the test body, so no test runs
        // without a working context.
        ASSERT_TRUE(mContext.ok()) << mContext.error();
        writeFile("rgba.glsl", kRgba);
        writeFile("pass2d.glsl", kPass2D);
        writeFile("addstep.glsl", kAddStep);
    }

    // A quad straight ahead of the default camera at distance z, in one colour.
    cGeometryNode* quad(float z, float r, float g, float b, float a = 1.0f)
    {
        // The quad has half size 5 and lies in the plane z, so it covers the centre pixel that
        // drawAndRead samples.
        cGeometryNode* node = mGraph.createGeometryNode();
        node->getPositions() = {cVec3f(-5, -5, z), cVec3f(5, -5, z), cVec3f(5, 5, z), cVec3f(-5, 5, z)};
        node->getTriangles() = {{0, 1, 2}, {0, 2, 3}};
        cMaterial& m = node->getMaterial();
        // Cull mode 2 keeps both faces, so the winding of the two triangles does not matter until
        // the first test compares modes 0 and 1.
        m.getPrimitiveState().setCullMode(2);
        cShaderState& s = m.getShaderState();
        // The module name "rgba" matches the "rgba.glsl" file written in SetUp.
        s.fragmentModules() = {"rgba"};
        s.fragmentVars().vec3s["rgb"] = cAnimatableVec3f(cVec3f(r, g, b));
        s.fragmentVars().floats["alpha"] = cAnimatableFloat(a);
        mGraph.getRoot()->addChild(node);
        return node;
    }

    // Both prepare calls run before every frame, so material changes made between two reads reach
    // the next draw. Colour and depth are cleared to zero each time. Only the RGB of pixel (400,
    // 300) is returned.
    std::array<int, 3> drawAndRead()
    {
        mRenderer.prepareSceneGraph(mGraph);
        mRenderer.prepareScene(mGraph);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mRenderer.drawFrame(mGraph, 0);
        unsigned char p[4] = {};
        glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // Declared first so that it is built before the context and destroyed after everything else.
    cScratchDir mDir{true};
    cGlTestContext mContext;
    cOglRenderer mRenderer;
    cScenegraph mGraph;
};

// Replaces the two uniforms the rgba module reads, leaving every other material setting as it was.
void useRgbAlpha(cGeometryNode* node, float r, float g, float b, float a)
{
    cShaderState& s = node->getMaterial().getShaderState();
    s.fragmentVars().vec3s["rgb"] = cAnimatableVec3f(cVec3f(r, g, b));
    s.fragmentVars().floats["alpha"] = cAnimatableFloat(a);
}

// A tolerance of 3 absorbs rounding, for example a half blend of 255 landing on 127 or 128.
void expectNear(const std::array<int, 3>& got, int r, int g, int b)
{
    EXPECT_NEAR(got[0], r, 3);
    EXPECT_NEAR(got[1], g, 3);
    EXPECT_NEAR(got[2], b, 3);
}

} // namespace

// The test relies on front, added after back, being drawn after it.
TEST_F(RendererStates, BlendingCullingAndDepthTakeEffect)
{
    // Additive over red, at the same depth with LEQUAL: red + green.
    cGeometryNode* back = quad(10, 0, 0, 0);
    useRgbAlpha(back, 1, 0, 0, 1);
    cGeometryNode* front = quad(10, 0, 0, 0);
    useRgbAlpha(front, 0, 1, 0, 1);
    // Additive blending sums source and destination: red (255, 0, 0) plus green (0, 255, 0) gives
    // (255, 255, 0).
    front->getMaterial().getBlendingState().setMode(kBlendAdditive);
    // Both quads lie at z 10, so the second passes the depth test only when equal depths are
    // allowed.
    front->getMaterial().getZBufferState().setTestFunc(kDepthLessEqual);
    expectNear(drawAndRead(), 255, 255, 0);

    // LESS rejects the second quad at equal depth.
    front->getMaterial().getZBufferState().setTestFunc(kDepthLess);
    // Under LESS the green quad fails at equal depth, so only back's red remains.
    expectNear(drawAndRead(), 255, 0, 0);

    // Alpha blending mixes half and half.
    front->getMaterial().getZBufferState().setTestFunc(kDepthLessEqual);
    front->getMaterial().getBlendingState().setMode(kBlendAlpha);
    useRgbAlpha(front, 0, 0, 1, 0.5f);
    // With source alpha 0.5, blue over red gives 0.5 × 255 ≈ 128 in red and in blue.
    expectNear(drawAndRead(), 128, 0, 128);

    // Without depth writes the first quad leaves room for a farther one drawn after it.
    front->getMaterial().getBlendingState().setMode(kBlendOff);
    back->getMaterial().getZBufferState().setWrite(false);
    // Blending is off, so front's 0.5 alpha is ignored. Back wrote no depth, so the farther front
    // quad passes the test and covers back with full blue.
    front->setPosition(cVec3f(0, 0, 5));  // z 15: behind
    expectNear(drawAndRead(), 0, 0, 255);
    back->getMaterial().getZBufferState().setWrite(true);
    // With depth writes on, back stores depth 10. Front at 15 then fails, and red stays.
    expectNear(drawAndRead(), 255, 0, 0);

    // Culling the faces that point at the camera hides the quad; the other side shows it.
    front->getMaterial().getBlendingState().setMode(kBlendOff);
    mGraph.removeNode(front);
    back->getMaterial().getPrimitiveState().setCullMode(0);
    const auto culledFront = drawAndRead();
    back->getMaterial().getPrimitiveState().setCullMode(1);
    const auto culledBack = drawAndRead();
    // Only a difference is checked: one of modes 0 and 1 hides the lone quad and the other shows
    // it. Which mode culls which face is not pinned down.
    EXPECT_NE(culledFront[0] > 128, culledBack[0] > 128);
}

TEST_F(RendererStates, VolumeCubeAndDynamicTextures)
{
    // A 256 x 32 strip is a 32 x 32 x 8 volume.
    qvr::test::writeSolidPng("strip.png", 256, 32, 200, 200, 200);
    // The new resource is the last one added, so its index is count() − 1, as used on the next
    // lines.
    getResourceManager().addResource(mDir.path() + "/strip.png", kResourceTexture);
    cTextureState volume;
    volume.setSource(kTextureFromImage);
    // The strip's width is its height times its depth: 256 / 32 gives 8 slices of 32 × 32.
    volume.setType(kTexture3D);
    volume.setTextureId(getResourceManager().count() - 1);
    mRenderer.createTexture(volume, nullptr);
    glBindTexture(GL_TEXTURE_3D, mRenderer.textureName(volume.getSerial()));
    GLint w = 0, h = 0, d = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &d);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(d, 8);

    // A dynamic image is uploaded at creation and again only when marked changed.
    cDynamicImage image;
    image.width = 2;
    image.height = 2;
    // A 2 × 2 RGBA image is 16 bytes, all set to 10.
    image.pixels.assign(16, 10);
    cTextureState dynamic;
    dynamic.setSource(kTextureFromDynamicImage);
    dynamic.setTextureId(mRenderer.addDynamicImage(&image));
    mRenderer.createTexture(dynamic, nullptr);
    // Reads the whole 2 × 2 texture back and returns its first byte.
    const auto texel = [&] {
        unsigned char p[16] = {};
        glBindTexture(GL_TEXTURE_2D, mRenderer.textureName(dynamic.getSerial()));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return static_cast<int>(p[0]);
    };
    EXPECT_EQ(texel(), 10);
    image.pixels.assign(16, 99);
    // The pixels have changed, but the flag has not been set, so the texture keeps its old value
    // of 10.
    mRenderer.applyTextureState(dynamic);
    EXPECT_EQ(texel(), 10);
    image.changed = true;
    // With the flag set, the texture is uploaded again, and the renderer clears the flag
    // afterwards.
    mRenderer.applyTextureState(dynamic);
    EXPECT_EQ(texel(), 99);
    EXPECT_FALSE(image.changed);

    // A state without a source leaves its unit with no texture.
    cTextureState none;
    none.setUnit(3);
    // Unit 3 is queried directly afterwards, so the check sees what applyTextureState left bound
    // there.
    mRenderer.applyTextureState(none);
    glActiveTexture(GL_TEXTURE3);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    // Makes unit 0 active again, so later texture binds in this context act on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(RendererStates, NoiseTableHoldsUnitGradientsAndRepeatsItsFirstHalf)
{
    // Indexing the array with gl_Vertex.x keeps every element in use, so the program keeps the
    // uniform and each element has a location to query.
    writeFile("noise.glsl", "uniform vec4 qvrNoisePg[64];\n"
                            "void main() { gl_Position = ftransform() + qvrNoisePg[int(gl_Vertex.x)]; }\n");
    cShaderState state;
    state.vertexModules() = {"noise"};
    mRenderer.createShaderProgram(state, nullptr);
    // The GL program name is read from the renderer's record for the state's program id.
    const GLuint program = mRenderer.programRecord(state.getProgramId())->program;
    std::vector<std::array<float, 4>> entries(64);
    for (int i = 0; i < 64; ++i) {
        const std::string name = "qvrNoisePg[" + std::to_string(i) + "]";
        glGetUniformfv(program, glGetUniformLocation(program, name.c_str()), entries[static_cast<size_t>(i)].data());
    }
    // For each of the first 32 entries, xyz must have length 1 and w must be a whole number from 0
    // to 31. Entry i + 32 must equal entry i. The range checks are ASSERTs, so the test stops at
    // the first entry out of range.
    for (int i = 0; i < 32; ++i) {
        const auto& e = entries[static_cast<size_t>(i)];
        EXPECT_NEAR(std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]), 1.0f, 1e-4f);
        EXPECT_EQ(e[3], std::floor(e[3]));
        ASSERT_GE(e[3], 0);
        ASSERT_LE(e[3], 31);
        EXPECT_EQ(entries[static_cast<size_t>(i + 32)], e);
    }
}

TEST_F(RendererStates, PointsAreSpritesOfTheirSize)
{
    cGeometryNode* node = quad(10, 0, 0, 0);
    // Reuses the quad's material, but with a single point at the same depth and no triangles.
    node->getPositions() = {cVec3f(0, 0, 10)};
    node->getTriangles().clear();
    writeFile("white.glsl", "void main() { gl_FragColor = vec4(1.0); }\n");
    node->getMaterial().getShaderState().fragmentModules() = {"white"};
    node->getMaterial().getPrimitiveState().setPrimType(kPrimPoints);
    // A 9-pixel point reaches 4.5 pixels each side of its centre. So x 403, 3 pixels off centre,
    // lies inside it, and x 410, 10 pixels off, lies outside.
    node->getMaterial().getPrimitiveState().getPointSize() = cAnimatableFloat(9);
    drawAndRead();
    unsigned char p[4] = {};
    glReadPixels(403, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 255);
    glReadPixels(410, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_EQ(p[0], 0);
}

TEST_F(RendererStates, PostProcessingRunsTheStepsInIndexOrder)
{
    // Step 0 fills 0.1 into the target step 2 uses; steps 1 and 2 read each other and add 0.1;
    // step 3 shows step 1's target. With 0,1,2,1,2,1,2,1,3 the screen shows 0.8 red.
    std::vector<cPostProcessStep>& chain = mGraph.getPostProcessChain();
    // Every step starts alike: pass-through vertex stage, "add 0.1 to red", no depth test, a 16 ×
    // 16 texture target, and unit 0 sampling a render target.
    chain.resize(4);
    for (cPostProcessStep& step : chain) {
        cShaderState& s = step.material.getShaderState();
        s.vertexModules() = {"pass2d"};
        s.fragmentModules() = {"addstep"};
        s.fragmentVars().ints["src"] = 0;
        s.fragmentVars().floats["add"] = cAnimatableFloat(0.1f);
        step.material.getZBufferState().setTest(false);
        step.target.kind = kTargetTexture;
        step.target.texture.setSize(16, 16);
        step.target.texture.setFilter(1);
        step.material.getTextureState(0).setSource(kTextureFromRenderTarget);
    }
    // Step 3 draws to the screen and adds nothing, so it shows its source unchanged.
    chain[3].target.kind = kTargetScreen;
    chain[3].material.getShaderState().fragmentVars().floats["add"] = cAnimatableFloat(0.0f);
    // Step 0 samples nothing; its 0.1 red is what starts the count.
    chain[0].material.getTextureState(0).setSource(kTextureNone);
    mGraph.getPostProcessSteps() = {0, 1, 2, 1, 2, 1, 2, 1, 3};
    // The target ids wired in below are read only after prepareScene has run.
    mRenderer.prepareScene(mGraph);
    // Step 0 now writes into step 2's target, the texture step 1 reads. Trace: step 0 gives 0.1,
    // then steps 1, 2, 1, 2, 1, 2, 1 give 0.2 through 0.8 in step 1's target. Step 3 shows that
    // value as 0.8 × 255 = 204 red.
    chain[0].target = chain[2].target;
    chain[1].material.getTextureState(0).setTextureId(chain[2].target.id);
    chain[2].material.getTextureState(0).setTextureId(chain[1].target.id);
    chain[3].material.getTextureState(0).setTextureId(chain[1].target.id);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    mRenderer.drawPostProcess(chain, mGraph.getPostProcessSteps(), 0);
    unsigned char p[4] = {};
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_NEAR(p[0], 204, 4);

    // No steps: nothing drawn; begin2D / end2D restore depth writes.
    mRenderer.drawPostProcess(chain, {}, 0);
    // Turns depth writes off first, so the check shows that begin2D and end2D turn them back on.
    glDepthMask(GL_FALSE);
    mRenderer.begin2D();
    mRenderer.end2D();
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
}

TEST_F(RendererStates, CubeFacesFollowTheFaceTable)
{
    // Image k must end up in faces[k], in the order +Z, −Y, −Z, −X, +X, +Y.
    const GLenum faces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                             GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                             GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};
    cTextureState cube;
    cube.setSource(kTextureFromImage);
    cube.setType(kTextureCube);
    for (int k = 0; k < 6; ++k) {
        const std::string name = "face" + std::to_string(k) + ".png";
        // Red values 40, 80, …, 240 differ for each k, so the red value read back identifies which
        // image reached each face.
        qvr::test::writeSolidPng(name, 2, 2, static_cast<unsigned char>(40 * (k + 1)), 0, 0);
        getResourceManager().addResource(mDir.path() + "/" + name, kResourceTexture);
        cube.setCubeFaceId(k, getResourceManager().count() - 1);
    }
    mRenderer.createTexture(cube, nullptr);
    glBindTexture(GL_TEXTURE_CUBE_MAP, mRenderer.textureName(cube.getSerial()));
    for (int k = 0; k < 6; ++k) {
        unsigned char texels[16] = {};
        glGetTexImage(faces[k], 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        EXPECT_EQ(texels[0], 40 * (k + 1)) << "face " << k;
    }
    // A second state with the same faces shares the texture.
    cTextureState same = cube;
    // A copy carries the source's serial. Resetting it to −1 makes createTexture treat the copy as
    // a new state, which then gets the same GL texture.
    same.setSerial(-1);
    mRenderer.createTexture(same, nullptr);
    EXPECT_EQ(mRenderer.textureName(same.getSerial()), mRenderer.textureName(cube.getSerial()));
}

TEST_F(RendererStates, LinesPairTheFlattenedIndices)
{
    // Triangles (0 1 2) (0 2 3) as lines: 0-1, 2-0 and 2-3; the edges 1-2 and 3-0 stay dark.
    cGeometryNode* node = quad(10, 1, 1, 1);
    // The flattened indices 0 1 2 0 2 3 are taken in pairs: 0-1, 2-0 and 2-3.
    node->getMaterial().getPrimitiveState().setPrimType(kPrimLines);
    // A 5-pixel width makes samples taken a pixel or so off the exact edge still land on the line.
    node->getMaterial().getPrimitiveState().getLineWidth() = cAnimatableFloat(5);
    drawAndRead();
    const auto red = [](int x, int y) {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return static_cast<int>(p[0]);
    };
    // The corners at ±5 and depth 10 fall near x 205 / 595 and y 104 / 495. The diagonal passes
    // through the centre pixel.
    EXPECT_EQ(red(400, 300), 255);  // the diagonal 2-0
    EXPECT_EQ(red(400, 104), 255);  // 0-1 along the bottom
    EXPECT_EQ(red(400, 495), 255);  // 2-3 along the top
    EXPECT_EQ(red(205, 300), 0);    // 1-2: the camera looks along +z, so +x is on the left
    EXPECT_EQ(red(595, 300), 0);    // 3-0
}
