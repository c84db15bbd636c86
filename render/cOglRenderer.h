// The OpenGL renderer: every GL object of the program (textures, render targets, programs,
// buffers) lives in its tables, shared through reference-counted caches.
#pragma once

#include "core/glWindow.h"
#include "render/cFont.h"
#include "render/cRenderProfile.h"
#include "render/cRenderer.h"
#include "render/matrixStack.h"
#include "render/pixelCoverage.h"
#include "render/vertexStages.h"
#include "render/viewCulling.h"

#include <GL/glew.h>

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

namespace qvr {

class cGeometryNode;
class cSystemWrapper;
class cTrackNode;

//! Where a program takes the values the renderer gives in place of the fixed-function stage's
//! (-1: the program does not use it).
struct cBuiltInLocations {
    GLint modelview = -1;
    GLint projection = -1;
    GLint modelviewProjection = -1;
    GLint normalMatrix = -1;
    GLint pointSize = -1;
    // The stage program's: how unit 0 textures, whether points are sprites, its two samplers.
    GLint texturing = -1;
    GLint sprite = -1;
    GLint texture = -1;
    GLint cubeTexture = -1;
};

//! The values last uploaded to each program's uniforms, so that one is uploaded only when its
//! value changed since that program last drew.
class cUniformCache {
public:
    //! Whether values differ from what location of program last got (and keeps them if so); false
    //! for location -1.
    bool changed(GLuint program, GLint location, const float* values, size_t count);
    //! Drops what a deleted program had (its name may come back for another).
    void forget(GLuint program);

private:
    std::unordered_map<uint64_t, std::vector<float>> mValues;
};

//! What the stage program does with texture unit 0, as the last texture state there said.
enum class eStageTexture : int32_t { kNone = 0, k2D = 1, kCubeReflection = 2 };

//! A framebuffer status in words, for the message about a render target that cannot be drawn into.
const char* framebufferStatusName(GLenum status);

//! A linked program with the uniform and attribute locations it really has.
struct cProgramRecord {
    GLuint program = 0;
    //! Whether every module was read, both stages compiled and the program linked: only then
    //! does it run the modules it was made from.
    bool linked = false;
    std::map<std::string, GLint> attributes;
    std::map<std::string, GLint> vertexUniforms;
    std::map<std::string, GLint> fragmentUniforms;
    cBuiltInLocations builtIns;
};

//! The GL objects of one render target.
struct cRenderTargetRecord {
    GLuint colorTexture = 0;
    GLuint framebuffer = 0;
    GLuint depthBuffer = 0;
};

//! A vertex attribute's buffer and its floats per vertex.
struct cAttributeBuffer {
    GLuint name = 0;
    GLint components = 0;
};
//! The buffer objects of one geometry node (shared with nodes whose arrays are the same).
struct cVertexBufferSet {
    GLuint positions = 0;
    GLuint indices = 0;
    std::map<std::string, cAttributeBuffer> attributes;
};

class cOglRenderer : public cRenderer {
public:
    cOglRenderer() = default;
    //! Withdraws its "timeUpdate" value from the registry.
    ~cOglRenderer() override;
    cOglRenderer(const cOglRenderer&) = delete;
    cOglRenderer& operator=(const cOglRenderer&) = delete;

    void drawOverlay(cScenegraph& scenegraph) override;
    void initOverlay(cScenegraph& scenegraph) override;
    void prepareScene(cScenegraph& scenegraph) override;
    void drawNode(cSpatialNode* node, float time, int32_t materialIndex,
                  cMaterial* overrideMaterial) override;
    void applyShaderVariables(cShaderState& state) override;
    void bindShaderProgram(cShaderState& state) override;
    void applyTextureState(cTextureState& state) override;
    void applyZBufferState(const cZBufferState& state) override;
    void applyBlendingState(const cBlendingState& state) override;
    void applyPrimitiveState(const cPrimitiveState& state) override;
    void createShaderProgram(cShaderState& state, cSpatialNode* node) override;
    void createTexture(cTextureState& state, cSpatialNode* node) override;
    void createVertexBuffers(const cPrimitiveState& state, cSpatialNode* node) override;
    void beginCamera(cCameraNode* camera) override;
    void drawView(const std::vector<cSpatialNode*>& nodes, const std::vector<int32_t>& materialIndices,
                  cCameraNode* camera, cRenderPass* pass, float time) override;
    void prepareCameraTargets(cCameraNode* camera) override;
    void preparePostProcessChain(std::vector<cPostProcessStep>& chain) override;
    void releaseTexture(cTextureState& state) override;
    void releaseShaderProgram(cShaderState& state) override;
    void releaseVertexBuffers(cSpatialNode* node, const cPrimitiveState& state) override;
    void drawPostProcess(std::vector<cPostProcessStep>& chain, const std::vector<int32_t>& steps,
                         float time) override;
    void begin2D() override;
    void end2D() override;
    void clearFrame() override;
    void setClearColor(float red, float green, float blue, float alpha) override;
    void enableFaceCulling() override;
    void reportGlErrors(int32_t demoMs) override;

    //! The fonts loaded by initOverlay, by font index.
    const std::vector<std::unique_ptr<cFontOGL>>& getFonts() const { return mFonts; }
    //! The message console; drawn over the overlay while visible (off at first).
    cMessageConsole& getConsole() { return mConsole; }
    void setConsoleVisible(bool visible) { mConsoleVisible = visible; }
    //! The clock blinking items follow and the layer initOverlay presents through (the process-wide
    //! system layer unless set).
    void setSystem(cSystemWrapper* system) { mSystem = system; }
    //! The value registered as "timeUpdate": an integer its users keep up to date.
    cOverlayValue& getTimeValue() { return mTimeValue; }
    //! Text with its first baseline at (x, y) in the current model-view space, lines going
    //! downwards, in the current colour (white unless an overlay item set another). A null or
    //! unbuilt font draws nothing.
    void drawText(const cFontOGL* font, float x, float y, const std::string& text)
    {
        drawTextFromBuffers(font, x, y, text);
    }
    //! Key markers of a track node in edit mode, and the surface's buffers after a drag.
    void drawTrackEditor(cTrackNode* track);
    //! Uploads a geometry node's buffers again (into the same slot) after its mesh changed.
    void refreshVertexBuffers(cGeometryNode* node);

    //! Whether draws may leave out triangles at all (runs outside the view, slivers): on unless
    //! QVR_CULLING=off is in the environment (read at the first draw) or set here. Either way
    //! the pictures are the same.
    void setCulling(bool on);
    bool cullingOn();

    //! Records the cost of every view, post step, overlay and node into profile while set (null:
    //! no measuring, no extra GL calls).
    void setProfile(cRenderProfile* profile) { mProfile = profile; }

    //! Draws a geometry node with the current material; ranges (null: all) limit the triangles.
    void drawGeometry(cGeometryNode* node, float time, const std::vector<cTriangleRange>* ranges = nullptr);
    //! Creates the GL objects of a render target; falls back to a 16-bit depth buffer when the
    //! framebuffer is unsupported with depthFormat.
    cRenderTargetRecord createRenderTarget(const cRenderTarget& target, GLenum depthFormat);
    //! Draws into target: framebuffer bound, viewport set to its size, colour and depth cleared.
    void bindRenderTarget(const cRenderTarget& target, GLenum textureTarget);
    //! Back to the screen framebuffer; regenerates the target's mipmaps when it has them.
    void unbindRenderTarget(const cRenderTarget& target, GLenum textureTarget);

    //! GL name behind a texture handle; 0 for none.
    GLuint textureName(int32_t handle) const;
    //! The program record of a program id; null for none.
    const cProgramRecord* programRecord(int32_t programId) const;
    const cRenderTargetRecord* renderTargetRecord(int32_t id) const;
    //! The buffer objects in a vertex buffer slot; null for none.
    const cVertexBufferSet* vertexBufferSet(int32_t slot) const
    {
        return slot >= 0 && static_cast<size_t>(slot) < mVertexBuffers.size() ? &mVertexBuffers[static_cast<size_t>(slot)]
                                                                               : nullptr;
    }
    //! Shares in the image texture cache for a resource id (0 when not cached).
    int32_t imageTextureShares(int32_t resourceId) const;
    //! How many vertex buffer sets hold a vertex or index buffer (0 when none does).
    int32_t bufferShares(GLuint buffer) const;
    //! Shares in the program cache for a source key (0 when not cached).
    int32_t programShares(const std::string& key) const;

private:
    struct cCachedTexture {
        GLuint name = 0;
        int32_t references = 0;
    };
    struct cCachedCubeMap {
        std::array<int32_t, 6> faces{};
        GLuint name = 0;
        int32_t references = 0;
    };
    struct cCachedBuffer {
        GLuint name = 0;
        int32_t references = 0;
    };
    struct cCachedProgram {
        cProgramRecord record;
        int32_t references = 0;
    };

    int32_t registerTexture(cTextureState& state, GLuint name);
    GLuint loadImageTexture(int32_t resourceId, int32_t filter);
    GLuint loadVolumeTexture(int32_t resourceId);
    GLuint loadCubeMap(const cTextureState& state);
    GLuint loadDynamicTexture(const cTextureState& state);
    void registerRenderTarget(cRenderTarget& target);
    // The bindings applyTextureState chooses among by the texture's source.
    void bindImageTexture(const cTextureState& state);
    void bindDynamicTexture(const cTextureState& state);
    void bindRenderTargetTexture(const cTextureState& state);
    void drawLink(cSpatialNode* link, float time, int32_t materialIndex, cMaterial* overrideMaterial);
    //! drawNode measured: its time, vertex and triangle counts and the fragments it wrote.
    void profileNode(cSpatialNode* node, float time, int32_t materialIndex, cMaterial* overrideMaterial);
    cProgramRecord linkProgram(const cShaderState& state, const std::string& key);
    void uploadCameraUniforms(const cProgramRecord& record, cGeometryNode* node);
    // The steps of drawGeometry: the arrays bound (returns the attribute locations enabled), the
    // indexed primitives drawn, the arrays released.
    std::vector<GLint> bindVertexArrays(const cProgramRecord& record, const cVertexBufferSet& buffers);
    size_t drawKeptIndices(const std::vector<uint32_t>& indices);
    uint64_t drawTriangleRanges(const std::vector<cTriangleRange>& ranges, const std::vector<cTriangle>& triangles);
    //! The most triangles handed in one piece (0: draws are not cut), and the pacing after each
    //! piece: on llvmpipe where the thread may wait, asked once.
    uint64_t drawPieceSize();
    void handedPiece(uint64_t triangles);
    void drawElements(const cGeometryNode& node, const cPrimitiveState& primitive, float time,
                      const std::vector<cTriangleRange>* ranges, const cVertexBufferSet& buffers);
    void releaseVertexArrays(const std::vector<GLint>& enabled);
    //! The triangles of a draw (ranges null: the whole mesh), less those the table of vertex
    //! stages lets it leave out; returns how many were handed to the driver.
    uint64_t drawTriangles(const cGeometryNode& node, const std::vector<cTriangleRange>* ranges);
    //! The stage the current material's vertex modules run, when the culling is on and the
    //! table knows it; null otherwise (the draw is whole).
    const cVertexStage* stageOfDraw(const cGeometryNode& node);
    //! Says once per mesh and module list that a mesh which asked for culling is drawn whole.
    void warnOfUnculledDraw(const cGeometryNode& node, const cVertexStage* stage);
    //! Whether draws of still meshes leave out the triangles that cover no pixel centre: on a
    //! software rasteriser without multisampling (asked once).
    bool leavesOutSlivers();
    //! What rasterises for the context, as the system names it (asked once); QVR_RASTERISER=gpu
    //! makes any context count as a GPU, to see what a GPU would be handed.
    eRasteriser rasteriser();
    //! The same for a mesh whose vertex stage moves its vertices, from where the stage's model
    //! says they are (ranges null: the whole mesh); returns how many were drawn.
    size_t drawMovedCoveringTriangles(const cGeometryNode& node, const cVertexStage& stage,
                                      const std::vector<cTriangleRange>* ranges);
    //! Whether this draw of the mesh at the grid's size leaves out slivers, and what the last
    //! one that did kept.
    bool sliversWorthLeavingOut(const cGeometryNode& node, const cPixelGrid& grid);
    void rememberSlivers(const cGeometryNode& node, const cPixelGrid& grid,
                         const std::vector<cTriangleRange>& ranges, size_t kept);

    std::vector<cProgramRecord> mPrograms;
    std::map<std::string, cCachedProgram> mProgramCache;
    std::map<int32_t, cCachedTexture> mImageTextures;
    // Vertex and index buffers by what they hold (target, bytes and two hashes of the bytes):
    // meshes with the same arrays, as the copies of the water plane have, upload them once.
    using cBufferKey = std::tuple<GLenum, size_t, uint64_t, uint64_t>;
    GLuint shareBuffer(GLenum target, const void* data, size_t bytes);
    void releaseSharedBuffer(GLuint buffer);
    std::map<cBufferKey, cCachedBuffer> mSharedBuffers;
    std::map<GLuint, cBufferKey> mSharedBufferKeys;
    std::map<int32_t, cCachedTexture> mDynamicTextures;
    std::vector<cCachedCubeMap> mCubeMaps;
    std::vector<GLuint> mTextureHandles;
    std::vector<cRenderTargetRecord> mRenderTargets;
    std::vector<cVertexBufferSet> mVertexBuffers;
    bool mGlErrorReported = false;
    float mLineWidth = -1.0f;  // as last set; -1 until the first line draw
    int32_t mCulling = -1;        // -1 until QVR_CULLING is read
    int32_t mSliverCulling = -1;  // -1 until asked
    int32_t mPacing = -1;         // -1 until asked
    std::deque<GLsync> mPieceFences;  // after the pieces the rasteriser may not have finished
    uint64_t mUnfencedTriangles = 0;  // handed since the last of them
    int32_t mRasteriser = -1;     // an eRasteriser; -1 until asked
    std::set<std::string> mUnculledWarnings;
    // Triangles handed to the driver since the profile last looked.
    int64_t mTrianglesDrawn = 0;
    // Triangles left out since the profile's view began: outside the view, covering no pixel
    // centre.
    int64_t mTrianglesOutside = 0;
    int64_t mTrianglesSlivers = 0;
    // Draw calls for meshes, and their triangles, since the profile's view began.
    int64_t mDrawCalls = 0;
    int64_t mViewTrianglesDrawn = 0;
    cPixelCoverage mCoverage;
    cStagePlacement mStagePlacement;  // a moving mesh's positions for the draw at hand
    // Per mesh and viewport size: draws left to go without leaving out slivers.
    static constexpr int32_t kSliverSkips = 15;
    std::map<std::tuple<const cGeometryNode*, int32_t, int32_t>, int32_t> mSliverSkips;

    // What the renderer gives programs in place of the fixed-function stage
    // (cOglRendererBuiltIns.cpp): the built-in values found and fed, the stage program for draws
    // without a program of their own, quads, text and kept indices from stream buffers, and the
    // enables a view changes, kept and restored.
    void resolveBuiltIns(cProgramRecord& record);
    //! Gives the built-in vertex attributes the places every program has them at.
    static void bindBuiltInAttributes(GLuint program);
    //! The matrices, point size and stage values record's program uses (each only when changed),
    //! and the colour and normal of a mesh without arrays for them.
    void uploadBuiltIns(const cProgramRecord& record, float pointSize, bool sprite);
    const cProgramRecord& stageProgram();
    //! The program a draw runs: the material's, or the stage program (then in use).
    const cProgramRecord* drawingProgram(const cProgramRecord* record);
    //! Remembers what a texture state gives unit 0, for the stage program.
    void noteStageTexture(const cTextureState& state, eStageTexture kind);
    //! A quad (x0, y0)-(x1, y1) with texture coordinates (u0, v0) at the first corner and
    //! (u1, v1) at the second, drawn with record's program (null: the stage program).
    void drawQuad(float x0, float y0, float x1, float y1, const cProgramRecord* record, float u0 = 0.0f,
                  float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
    //! quads quads of 8 floats each (x0 y0 x1 y1 u0 v0 u1 v1) from one write of the stream buffer;
    //! textures (null: none bound here) gives each quad its own 2D texture.
    void drawQuads(const float* corners, size_t quads, const cProgramRecord* record,
                   const std::vector<GLuint>* textures);
    //! Writes bytes into the vertex stream buffer (bound); returns where they start.
    GLintptr streamVertices(const void* data, size_t bytes);
    //! Text drawn from buffers: a quad per glyph with the stage program, lines going downwards from
    //! the first baseline at (x, y) in the current model-view space.
    void drawTextFromBuffers(const cFontOGL* font, float x, float y, const std::string& text);
    //! The colour draws without a colour array take.
    void setCurrentColor(float red, float green, float blue, float alpha);
    //! A program from GLSL 1.20 sources, translated for the context, with its built-ins found.
    cProgramRecord linkBuiltInProgram(const char* vertex, const char* fragment, const char* name);
    //! Draws the triangles of indices (three each) from a buffer; returns the count.
    void drawStreamedIndices(const uint32_t* indices, size_t count);
    std::array<GLboolean, 3> saveEnables() const;
    void restoreEnables(const std::array<GLboolean, 3>& enables);
    cProgramRecord mStageProgram;
    eStageTexture mStageTexture = eStageTexture::kNone;
    cUniformCache mUniforms;
    GLuint mQuadBuffer = 0;
    size_t mQuadBufferUsed = 0;
    GLuint mStreamBuffer = 0;
    std::array<float, 4> mCurrentColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The colour attribute's value as last set, and whether the normal's was set at all.
    std::array<float, 4> mColorAttribute{};
    bool mAttributeDefaultsSet = false;

    // The matrices the programs get, kept by the renderer. which: kProjection or kModelview.
    enum eMatrix { kProjection, kModelview };
    cMatrixStack mProjection;
    cMatrixStack mModelview;
    void pushMatrix(eMatrix which);
    void popMatrix(eMatrix which);
    void loadMatrix(eMatrix which, const float m[16]);
    void loadIdentity(eMatrix which);
    void multiplyNodeTransform(const cSpatialNode* node);

    cSystemWrapper& system();
    void drawOverlayItem(cOverlayItem& item);
    // The pieces of an overlay item, from buffers on ES: a picture with its material, text, a
    // plain quad in the current colour.
    void drawOverlayImage(cOverlayItem& item);
    void overlayText(const cFontOGL* font, float x, float y, const std::string& text);
    void overlayQuad(float x0, float y0, float x1, float y1);
    void drawLoadingPage(cScenegraph& scenegraph);

    std::vector<std::unique_ptr<cFontOGL>> mFonts;
    cMessageConsole mConsole;
    bool mConsoleVisible = false;
    cSystemWrapper* mSystem = nullptr;
    cOverlayValue mTimeValue{0, 0.0f, 0, {}};
    cBlinkClock mBlinkClock;

    // Profiling: the view being drawn and the measuring of one piece.
    cRenderProfile* mProfile = nullptr;
    std::string mProfileView;
    std::map<std::string, int32_t> mProfileLabels;
    GLuint mSamplesQuery = 0;
    double profileStart();
    // The steps of drawView: the view's profile label set and its measuring started; the nodes
    // drawn (with the pass's material where it gives material indices); a pass drawn into its
    // texture target.
    double beginProfiledView(const cCameraNode& camera, const cRenderPass* pass);
    void drawViewNodes(const std::vector<cSpatialNode*>& nodes, const std::vector<int32_t>& materialIndices,
                       cRenderPass* pass, float time);
    void drawViewIntoTarget(const std::vector<cSpatialNode*>& nodes, const std::vector<int32_t>& materialIndices,
                            cRenderPass& pass, float time);
    void profileEnd(double startMs, std::string label, bool isNode, int64_t vertices, int64_t triangles,
                    bool counted);
};

} // namespace qvr
