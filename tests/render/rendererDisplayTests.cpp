// The OpenGL renderer on a real context: programs, uniforms, textures, passes and post-processing,
// checked by reading pixels back.
#include "render/cOglRenderer.h"
#include "resources/cResourceManger.h"
#include "tests/support/glTestContext.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

using namespace qvr;
using qvr::test::cGlTestContext;
using qvr::test::cScratchDir;
using qvr::test::writeFile;

namespace {

using cPixel = std::array<int, 3>;

// Copies the vertex attribute texCoord1 into gl_TexCoord[0] for the fragment stage.
const char* const kPassUv =
    "attribute vec2 texCoord1;\n"
    "void main() { gl_TexCoord[0] = vec4(texCoord1, 0.0, 1.0); gl_Position = ftransform(); }\n";
const char* const kPass2D =
    "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n";

// Members are built in the order listed and destroyed in reverse, so the graph and the renderer go
// before the context. The clear colour is set once here, and draw() clears with it.
class Renderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mContext.ok()) << mContext.error();
        writeFile("uv.glsl", kPassUv);
        writeFile("pass2d.glsl", kPass2D);
        glClearColor(0, 0, 0, 0);
    }

    // A quad of half size 5 at z = 10, straight ahead of the default camera, not culled.
    cGeometryNode* quad()
    {
        cGeometryNode* node = mGraph.createGeometryNode();
        node->getPositions() = {cVec3f(-5, -5, 10), cVec3f(5, -5, 10), cVec3f(5, 5, 10), cVec3f(-5, 5, 10)};
        // UVs run from (0, 0) to (1, 1) across the quad, so the centre pixel samples (0.5, 0.5).
        node->getVec2Attributes()["texCoord1"] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        node->getTriangles() = {{0, 1, 2}, {0, 2, 3}};
        node->getMaterial().getPrimitiveState().setCullMode(2);
        mGraph.getRoot()->addChild(node);
        return node;
    }

    // Prepares both the graph and the scene before every frame, so changes made since the last
    // draw are picked up.
    void draw()
    {
        mRenderer.prepareSceneGraph(mGraph);
        mRenderer.prepareScene(mGraph);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        mRenderer.drawFrame(mGraph, 0);
    }

    // Static because it only reads from the current context's framebuffer.
    static cPixel pixel(int x, int y)
    {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    cScratchDir mDir{true};
    cGlTestContext mContext;
    cOglRenderer mRenderer;
    cScenegraph mGraph;
};

// Allows 2 per channel of rounding.
void expectNear(const cPixel& got, const cPixel& want)
{
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[static_cast<size_t>(c)], want[static_cast<size_t>(c)], 2) << "channel " << c;
    }
}

} // namespace

TEST_F(Renderer, FallbackProgramDrawsTheDefaultColour)
{
    quad();
    // A node with no positions is added next to the quad. The frame must still draw around it.
    cGeometryNode* empty = mGraph.createGeometryNode();
    mGraph.getRoot()->addChild(empty);
    draw();
    // With no shader modules set, the quad shows (102, 25, 76), which is 0.4, 0.1 and 0.3 of 255.
    // The corner outside the quad stays at the clear colour.
    expectNear(pixel(400, 300), {102, 25, 76});
    expectNear(pixel(5, 5), {0, 0, 0});
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
}

TEST_F(Renderer, ModulesUniformsAndSharedPrograms)
{
    // The coordinates are read (a program keeps only the attributes that reach its output).
    writeFile("tint.glsl", "uniform vec3 tint;\nuniform float unused ;\n"
                           "void main() { gl_FragColor = vec4(tint, 1.0 + step(2.0, gl_TexCoord[0].x)); }\n");
    cGeometryNode* node = quad();
    cShaderState& shader = node->getMaterial().getShaderState();
    shader.vertexModules() = {"uv"};
    shader.fragmentModules() = {"tint"};
    shader.fragmentVars().vec3s["tint"] = cAnimatableVec3f(cVec3f(0, 1, 0));
    // The name with a trailing space is not a plain GLSL name, so the record holds no uniform
    // under it.
    shader.fragmentVars().floats["unused "] = cAnimatableFloat(1);
    // tint is declared only in the fragment module, so the vertex value is not applied and the
    // quad stays green.
    shader.vertexVars().vec3s["tint"] = cAnimatableVec3f(cVec3f(1, 0, 0));  // not a vertex uniform
    draw();
    expectNear(pixel(400, 300), {0, 255, 0});
    const cProgramRecord* record = mRenderer.programRecord(shader.getProgramId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fragmentUniforms.count("tint"), 1u);
    EXPECT_EQ(record->fragmentUniforms.count("unused "), 0u);
    EXPECT_EQ(record->attributes.count("texCoord1"), 1u);

    // Vertex modules (u, v) and (uv) with the same fragment modules give the same key, "uvtint",
    // and share one program with the node's material.
    cShaderState a, b;
    a.vertexModules() = {"u", "v"};
    a.fragmentModules() = {"tint"};
    b.vertexModules() = {"uv"};
    b.fragmentModules() = {"tint"};
    writeFile("v.glsl", kPassUv);
    writeFile("u.glsl", "");
    mRenderer.createShaderProgram(a, nullptr);
    mRenderer.createShaderProgram(b, nullptr);
    // Three users share the key: the node's material, a and b. Each state still gets its own
    // program id. Releasing a and b leaves 1, and a's id is reset to −1.
    EXPECT_EQ(mRenderer.programShares("uvtint"), 3);
    EXPECT_NE(a.getProgramId(), b.getProgramId());
    mRenderer.releaseShaderProgram(a);
    mRenderer.releaseShaderProgram(b);
    EXPECT_EQ(mRenderer.programShares("uvtint"), 1);
    EXPECT_EQ(a.getProgramId(), -1);
}

TEST_F(Renderer, MeshesWithEqualArraysShareBuffersUntilTheLastLetsGo)
{
    cGeometryNode* a = quad();
    cGeometryNode* b = quad();
    cGeometryNode* c = quad();
    // c differs from a and b only in one UV value. It shares their position and index buffers, but
    // gets its own texCoord1 buffer.
    c->getVec2Attributes()["texCoord1"][2] = {1.0f, 0.5f};
    mRenderer.prepareSceneGraph(mGraph);
    // Copied so the buffer names can still be checked after the releases below.
    const cVertexBufferSet sa = *mRenderer.vertexBufferSet(a->getVertexBufferSlot());
    const cVertexBufferSet sb = *mRenderer.vertexBufferSet(b->getVertexBufferSlot());
    const cVertexBufferSet sc = *mRenderer.vertexBufferSet(c->getVertexBufferSlot());
    EXPECT_EQ(sa.positions, sc.positions);
    EXPECT_EQ(sa.indices, sc.indices);
    EXPECT_EQ(mRenderer.bufferShares(sa.positions), 3);
    EXPECT_EQ(sa.attributes.at("texCoord1").name, sb.attributes.at("texCoord1").name);
    EXPECT_NE(sa.attributes.at("texCoord1").name, sc.attributes.at("texCoord1").name);

    // After releasing a and c, b alone holds the position buffer. c's own UV buffer drops to 0
    // shares and is deleted. The kept buffer still holds vertex 2 at (5, 5).
    mRenderer.releaseSubtree(a);
    mRenderer.releaseSubtree(c);
    EXPECT_EQ(mRenderer.bufferShares(sb.positions), 1);
    EXPECT_EQ(mRenderer.bufferShares(sc.attributes.at("texCoord1").name), 0);
    EXPECT_FALSE(glIsBuffer(sc.attributes.at("texCoord1").name));
    std::array<cVec3f, 4> kept{};
    glBindBuffer(GL_ARRAY_BUFFER, sb.positions);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(kept), kept.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(kept[2].x, 5.0f);
    EXPECT_EQ(kept[2].y, 5.0f);
}

TEST_F(Renderer, DrawOnlyArraysAreLetGoOfOnceUploadedAndStillDrawFromTheirBuffers)
{
    writeFile("uvcolour.glsl", "void main() { gl_FragColor = vec4(gl_TexCoord[0].xy, 0.0, 1.0); }\n");
    cGeometryNode* node = quad();
    node->getVec3Attributes()["normals"] = std::vector<cVec3f>(4, cVec3f(0, 0, -1));
    node->getMaterial().getShaderState().vertexModules() = {"uv"};
    node->getMaterial().getShaderState().fragmentModules() = {"uvcolour"};
    // Only the named array is let go of once it has been uploaded. Normals and positions stay on
    // the node.
    node->setDrawOnly({"texCoord1"});
    draw();
    EXPECT_EQ(node->getVec2Attributes().count("texCoord1"), 0u);
    EXPECT_EQ(node->getVec3Attributes().count("normals"), 1u) << "what is not named stays";
    EXPECT_EQ(node->getPositions().size(), 4u);
    // The UVs now come from the buffer alone. The centre samples (0.5, 0.5), which gives (128,
    // 128, 0).
    expectNear(pixel(400, 300), {128, 128, 0});
    // Without its arrays the mesh cannot go up again.
    mRenderer.releaseSubtree(node);
    // With its UV array gone, the mesh is not uploaded again: its slot stays −1 and the centre
    // stays black.
    draw();
    EXPECT_EQ(node->getVertexBufferSlot(), -1);
    expectNear(pixel(400, 300), {0, 0, 0});
}

TEST_F(Renderer, CompileFailuresAreReportedAndDrawingGoesOn)
{
    writeFile("broken.glsl", "void main() { this is not glsl }\n");
    cGeometryNode* node = quad();
    // One module does not compile and the other has no file.
    node->getMaterial().getShaderState().fragmentModules() = {"broken", "missing"};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    draw();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Standard output joins the module names with nothing between them ("broken" + "missing") and
    // ends with an empty line.
    EXPECT_NE(out.find("frag prog fail:brokenmissing\n\n"), std::string::npos) << out;
    // Standard error names the modules and shows the compiler's reason, indented.
    EXPECT_NE(err.find("cannot open shader module missing.glsl"), std::string::npos) << err;
    // The compiler's log is indented by two spaces, as firstLogLines does.
    EXPECT_NE(err.find("the fragment stage of broken.glsl, missing.glsl does not compile:\n  "),
              std::string::npos) << err;
    EXPECT_NE(err.find("syntax error"), std::string::npos) << err;
}

TEST_F(Renderer, PngTexturesAreSharedSampledAndReleased)
{
    qvr::test::writeSolidPng("red.png", 2, 2, 255, 0, 0);
    writeFile("sample.glsl", "uniform sampler2D tex;\n"
                             "void main() { gl_FragColor = texture2D(tex, gl_TexCoord[0].st); }\n");
    cResourceManger& resources = getResourceManager();
    resources.addResource(mDir.path() + "/red.png", kResourceTexture);
    // The texture's id is the index of the resource just added.
    const int32_t id = resources.count() - 1;

    cGeometryNode* node = quad();
    cMaterial& material = node->getMaterial();
    material.getTextureState(0).setSource(kTextureFromImage);
    material.getTextureState(0).setTextureId(id);
    material.getShaderState().vertexModules() = {"uv"};
    material.getShaderState().fragmentModules() = {"sample"};
    material.getShaderState().fragmentVars().ints["tex"] = 0;
    draw();
    expectNear(pixel(400, 300), {255, 0, 0});
    // One share so far: the quad's texture state.
    EXPECT_EQ(mRenderer.imageTextureShares(id), 1);

    cTextureState second = cTextureState();
    second.setSource(kTextureFromImage);
    second.setTextureId(id);
    mRenderer.createTexture(second, nullptr);
    // A second state on the same image adds a share and gets the same GL texture. Releasing it
    // only lowers the count. Releasing the node's subtree drops the last share, deletes the
    // texture and resets the node state's serial to −1.
    EXPECT_EQ(mRenderer.imageTextureShares(id), 2);
    EXPECT_EQ(mRenderer.textureName(second.getSerial()),
              mRenderer.textureName(material.getTextureState(0).getSerial()));
    const GLuint name = mRenderer.textureName(second.getSerial());
    mRenderer.releaseTexture(second);
    EXPECT_EQ(mRenderer.imageTextureShares(id), 1);
    EXPECT_TRUE(glIsTexture(name));
    mRenderer.releaseSubtree(node);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(mRenderer.imageTextureShares(id), 0);
    EXPECT_EQ(material.getTextureState(0).getSerial(), -1);
}

TEST_F(Renderer, PassTargetsFeedThePostProcessChain)
{
    cGeometryNode* node = quad();
    cCameraNode* camera = mGraph.getActiveCamera();
    cRenderPass pass;
    // The pass draws only the quad, into a 128 × 128 texture.
    pass.include = {{node, 0}};
    pass.target.kind = kTargetTexture;
    pass.target.texture.setSize(128, 128);
    pass.target.texture.setFilter(1);
    camera->addRenderPass(pass);

    // One screen step showing the pass's texture without its red channel.
    writeFile("strip.glsl", "uniform sampler2D src;\n"
                            "void main() { gl_FragColor = texture2D(src, gl_TexCoord[0].st)"
                            " * vec4(0.0, 1.0, 1.0, 1.0); }\n");
    cPostProcessStep step;
    step.material.getShaderState().vertexModules() = {"pass2d"};
    step.material.getShaderState().fragmentModules() = {"strip"};
    step.material.getShaderState().fragmentVars().ints["src"] = 0;
    step.material.getTextureState(0).setSource(kTextureFromRenderTarget);
    step.material.getZBufferState().setTest(false);
    mGraph.getPostProcessChain().push_back(step);
    // Only step 0 runs, because 5 is past the end of a one-step chain.
    mGraph.getPostProcessSteps() = {0, 5};  // 5 is past the chain: skipped

    mRenderer.prepareSceneGraph(mGraph);
    // prepareSceneGraph gives the pass target its id. That id is then wired into the step's
    // texture before the frame is drawn.
    const int32_t target = camera->getRenderPass(0).target.id;
    ASSERT_EQ(target, 0);
    mGraph.getPostProcessChain()[0].material.getTextureState(0).setTextureId(target);
    draw();
    // The fallback colour (102, 25, 76) with red multiplied by zero gives (0, 25, 76).
    expectNear(pixel(400, 300), {0, 25, 76});
    expectNear(pixel(5, 5), {0, 0, 0});
    ASSERT_NE(mRenderer.renderTargetRecord(target), nullptr);
    EXPECT_TRUE(glIsTexture(mRenderer.renderTargetRecord(target)->colorTexture));
}
