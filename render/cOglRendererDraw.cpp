// The OpenGL renderer's state application, views and nodes, and 2D mode.
#include "render/cOglRenderer.h"
#include "scene/cTrackNode.h"

#include "core/glWindow.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>

namespace qvr {

namespace {

// The material at index of a list; null when there is none.
cMaterial* materialAt(cSpatialNode::cMaterialList* list, int32_t index)
{
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return nullptr;
    }
    return &(*list)[static_cast<size_t>(index)];
}

// A node's name for the profile: its own, or its material's first fragment module.
std::string profileName(cSpatialNode* node)
{
    if (!node->getName().empty()) {
        return node->getName();
    }
    if (cMaterial* material = materialAt(node->getEffectiveMaterials(), 0)) {
        const auto& modules = material->getShaderState().fragmentModules();
        if (!modules.empty()) {
            const std::string& module = modules.back();
            return "[" + module.substr(module.rfind('/') + 1) + "]";
        }
    }
    return "[unnamed]";
}

// A software GL driver allocates and frees vertex buffers of several megabytes on every draw.
// By default the C library hands such blocks back to the system when they are freed, and the
// next draw pays again for fresh, zeroed pages (a tenth of a frame in the tube tree). Kept in
// the process (up to 16 MB free at the top of the heap, about one tube copy's buffers), they are
// reused. The heap also grows and shrinks by 128 MB at a time rather than by what one draw asks
// for: in the tube tree that turns about seven in eight page faults of a frame into reuse, while
// the peak stays within a few MB (untouched pages of the pad are not resident). Set at the first
// view, after the scenes are built, so that the build's own large temporaries still go back.
void keepDriverBuffersInProcess()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
#if defined(__GLIBC__) && defined(M_TRIM_THRESHOLD)  // glibc's malloc tuning only
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TOP_PAD, 128 * 1024 * 1024);
#endif
}

// A GL error by name, for the first-error line of a run.
const char* glErrorName(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "invalid enumerant";
    case GL_INVALID_VALUE: return "invalid value";
    case GL_INVALID_OPERATION: return "invalid operation";
    case GL_STACK_OVERFLOW: return "stack overflow";
    case GL_STACK_UNDERFLOW: return "stack underflow";
    case GL_OUT_OF_MEMORY: return "out of memory";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "invalid framebuffer operation";
    default: return "unknown error";
    }
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

double cOglRenderer::profileStart()
{
    glFinish();
    return nowMs();
}

void cOglRenderer::profileEnd(double startMs, std::string label, bool isNode, int64_t vertices,
                              int64_t triangles, bool counted)
{
    glFinish();
    cProfileSample sample{std::move(label), nowMs() - startMs, vertices, triangles, -1, isNode, -1};
    if (counted) {
        sample.drawn = mTrianglesDrawn;
        // ES has no count of samples (only whether any passed): not counted there.
        if (glCapabilities().samplesPassedCount) {
            glEndQuery(GL_SAMPLES_PASSED);
            GLuint passed = 0;
            glGetQueryObjectuiv(mSamplesQuery, GL_QUERY_RESULT, &passed);
            sample.samples = passed;
        }
    }
    mProfile->add(std::move(sample));
}

cRenderer& getRenderer()
{
    static cRenderer* renderer = new cOglRenderer();
    return *renderer;
}

void cOglRenderer::clearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    loadIdentity(kModelview);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void cOglRenderer::pushMatrix(eMatrix which)
{
    (which == kProjection ? mProjection : mModelview).push();
}

void cOglRenderer::popMatrix(eMatrix which)
{
    (which == kProjection ? mProjection : mModelview).pop();
}

void cOglRenderer::loadMatrix(eMatrix which, const float m[16])
{
    (which == kProjection ? mProjection : mModelview).load(m);
}

void cOglRenderer::loadIdentity(eMatrix which)
{
    (which == kProjection ? mProjection : mModelview).loadIdentity();
}

void cOglRenderer::multiplyNodeTransform(const cSpatialNode* node)
{
    // translate(world position) . world rotation . scale(world scale)
    const cVec3f& p = node->getWorldPosition();
    const cVec3f& s = node->getWorldScale();
    mModelview.translate(p.x, p.y, p.z);
    mModelview.multiply(node->getWorldRotationMatrix().value);
    mModelview.scale(s.x, s.y, s.z);
}

void cOglRenderer::setClearColor(float red, float green, float blue, float alpha)
{
    glClearColor(red, green, blue, alpha);
}

void cOglRenderer::enableFaceCulling()
{
    glEnable(GL_CULL_FACE);
}

void cOglRenderer::reportGlErrors(int32_t demoMs)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        if (!mGlErrorReported) {
            mGlErrorReported = true;
            std::printf("GL error 0x%04x (%s) in the frame at %d ms\n", static_cast<unsigned>(error),
                        glErrorName(error), static_cast<int>(demoMs));
            std::fflush(stdout);
        }
    }
}

void cOglRenderer::prepareScene(cScenegraph& scenegraph)
{
    preparePostProcessChain(scenegraph.getPostProcessChain());
}

void cOglRenderer::applyBlendingState(const cBlendingState& state)
{
    switch (state.getMode()) {
    case kBlendAlpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case kBlendAdditive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        break;
    case kBlendOff:
        glDisable(GL_BLEND);
        break;
    default:
        break;
    }
}

void cOglRenderer::applyPrimitiveState(const cPrimitiveState& state)
{
    switch (state.getCullMode()) {
    case kCullFront:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case kCullBack:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case kCullNone:
        glDisable(GL_CULL_FACE);
        break;
    default:
        break;
    }
}

void cOglRenderer::applyZBufferState(const cZBufferState& state)
{
    if (state.getTest()) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(state.getWrite() ? GL_TRUE : GL_FALSE);
    if (state.getTestFunc() == kDepthLess) {
        glDepthFunc(GL_LESS);
    } else if (state.getTestFunc() == kDepthLessEqual) {
        glDepthFunc(GL_LEQUAL);
    }
}

void cOglRenderer::beginCamera(cCameraNode*)
{
}

void cOglRenderer::drawView(const std::vector<cSpatialNode*>& nodes,
                            const std::vector<int32_t>& materialIndices, cCameraNode* camera,
                            cRenderPass* pass, float time)
{
    if (!camera) {
        return;
    }
    keepDriverBuffersInProcess();
    const double profiled = mProfile ? beginProfiledView(*camera, pass) : 0.0;
    // What the view changes of the enables, the current colour and the stage program's texturing
    // is undone after it.
    const std::array<GLboolean, 3> enables = saveEnables();
    const std::array<float, 4> colour = mCurrentColor;
    const eStageTexture texturing = mStageTexture;
    pushMatrix(kProjection);
    loadMatrix(kProjection, camera->getProjection().value);
    pushMatrix(kModelview);
    loadMatrix(kModelview, camera->getViewMatrix().value);

    if (!pass) {
        drawViewNodes(nodes, materialIndices, nullptr, time);
    } else if (pass->target.kind == kTargetTexture) {
        if (pass->target.texture.getType() == kTexture2D) {
            drawViewIntoTarget(nodes, materialIndices, *pass, time);
        }
    } else if (pass->target.kind == kTargetScreen) {
        drawViewNodes(nodes, materialIndices, pass, time);
    }

    popMatrix(kModelview);
    popMatrix(kProjection);
    mCurrentColor = colour;
    mStageTexture = texturing;
    restoreEnables(enables);
    if (mProfile) {
        profileEnd(profiled, "view " + mProfileView, false, 0, 0, false);
        cProfileSample& view = mProfile->lastSample();
        view.drawCalls = mDrawCalls;
        view.viewDrawn = mViewTrianglesDrawn;
        view.outside = mTrianglesOutside;
        view.slivers = mTrianglesSlivers;
    }
}

double cOglRenderer::beginProfiledView(const cCameraNode& camera, const cRenderPass* pass)
{
    mProfileView = camera.getName().empty() ? "camera" : camera.getName();
    if (pass && pass->target.kind == kTargetTexture) {
        mProfileView += " pass " + std::to_string(pass->target.texture.getWidth()) + "x" +
                        std::to_string(pass->target.texture.getHeight());
    } else {
        mProfileView += pass ? " pass on screen" : " screen";
    }
    mProfileLabels.clear();
    mDrawCalls = 0;
    mViewTrianglesDrawn = 0;
    mTrianglesOutside = 0;
    mTrianglesSlivers = 0;
    return profileStart();
}

void cOglRenderer::drawViewNodes(const std::vector<cSpatialNode*>& nodes, const std::vector<int32_t>& materialIndices,
                                 cRenderPass* pass, float time)
{
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (!nodes[k]) {
            continue;
        }
        if (pass && !materialIndices.empty()) {
            drawNode(nodes[k], time, k < materialIndices.size() ? materialIndices[k] : 0, &pass->material);
        } else {
            drawNode(nodes[k], time, 0, nullptr);
        }
    }
}

void cOglRenderer::drawViewIntoTarget(const std::vector<cSpatialNode*>& nodes,
                                      const std::vector<int32_t>& materialIndices, cRenderPass& pass, float time)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    double step = mProfile ? profileStart() : 0.0;
    bindRenderTarget(pass.target, GL_TEXTURE_2D);
    if (mProfile) {
        profileEnd(step, mProfileView + " / (target bound and cleared)", true, 0, 0, false);
    }
    drawViewNodes(nodes, materialIndices, &pass, time);
    step = mProfile ? profileStart() : 0.0;
    unbindRenderTarget(pass.target, GL_TEXTURE_2D);
    if (mProfile) {
        profileEnd(step, mProfileView + " / (target released, mipmaps)", true, 0, 0, false);
    }
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void cOglRenderer::drawNode(cSpatialNode* node, float time, int32_t materialIndex,
                            cMaterial* overrideMaterial)
{
    if (!node || !node->isVisible()) {
        return;
    }
    const int32_t type = node->getType();
    if (mProfile && (type == kNodeLink || type == kNodeGeometry)) {
        profileNode(node, time, materialIndex, overrideMaterial);
        return;
    }
    if (type == kNodeLink) {
        pushMatrix(kModelview);
        multiplyNodeTransform(node);
        drawLink(node, time, materialIndex, overrideMaterial);
        popMatrix(kModelview);
    } else if (type == kNodeGeometry) {
        auto* geometry = static_cast<cGeometryNode*>(node);
        cMaterial* material = materialAt(node->getEffectiveMaterials(), materialIndex);
        if (geometry->getPositions().empty() || !material) {
            return;
        }
        pushMatrix(kModelview);
        multiplyNodeTransform(node);
        applyMaterial(material, time);
        drawGeometry(geometry, time, node->getTriangleRanges());
        popMatrix(kModelview);
    } else if (type == kNodeTrack) {
        pushMatrix(kModelview);
        drawTrackEditor(static_cast<cTrackNode*>(node));
        popMatrix(kModelview);
    }
}

void cOglRenderer::profileNode(cSpatialNode* node, float time, int32_t materialIndex,
                               cMaterial* overrideMaterial)
{
    std::vector<cSpatialNode*> geometries;
    std::string label = profileName(node);
    if (node->getType() == kNodeLink) {
        cSpatialNode* target = static_cast<cLinkNode*>(node)->getLinkTarget();
        if (!target) {
            return;
        }
        label = "link " + label + " -> " + profileName(target);
        // What drawLink draws: the target itself when it is geometry, else its geometry nodes.
        if (target->getType() == kNodeGeometry) {
            geometries.push_back(target);
        } else {
            target->collectByType(kNodeGeometry, geometries);
        }
    } else {
        geometries.push_back(node);
    }
    // Nodes of the same name in one view are told apart by their order.
    const int32_t seen = mProfileLabels[label]++;
    if (seen > 0) {
        label += " #" + std::to_string(seen + 1);
    }
    int64_t vertices = 0, triangles = 0;
    for (cSpatialNode* g : geometries) {
        vertices += static_cast<int64_t>(static_cast<cGeometryNode*>(g)->getPositions().size());
        triangles += static_cast<int64_t>(static_cast<cGeometryNode*>(g)->getTriangles().size());
    }
    // What the ranges leave of the triangles.
    if (const std::vector<cTriangleRange>* ranges = node->getTriangleRanges()) {
        triangles = 0;
        for (const cTriangleRange& r : *ranges) {
            triangles += r.count;
        }
    }
    const bool countSamples = glCapabilities().samplesPassedCount;
    if (mSamplesQuery == 0 && countSamples) {
        glGenQueries(1, &mSamplesQuery);
    }
    const double start = profileStart();
    mTrianglesDrawn = 0;
    if (countSamples) {
        glBeginQuery(GL_SAMPLES_PASSED, mSamplesQuery);
    }
    cRenderProfile* profile = mProfile;
    mProfile = nullptr;
    drawNode(node, time, materialIndex, overrideMaterial);
    mProfile = profile;
    profileEnd(start, mProfileView + " / " + label, true, vertices, triangles, true);
}

void cOglRenderer::drawLink(cSpatialNode* link, float time, int32_t materialIndex,
                            cMaterial* overrideMaterial)
{
    cSpatialNode* target = static_cast<cLinkNode*>(link)->getLinkTarget();
    if (!target) {
        return;
    }
    std::vector<cSpatialNode*> geometries;
    if (target->getType() == kNodeGeometry) {
        geometries.push_back(target);
    } else {
        target->collectByType(kNodeGeometry, geometries);
    }
    for (cSpatialNode* node : geometries) {
        auto* geometry = static_cast<cGeometryNode*>(node);
        if (geometry->getPositions().empty()) {
            continue;
        }
        cMaterial* own = materialAt(geometry->getEffectiveMaterials(), materialIndex);
        cMaterial* material = link->getMaterials()
                                  ? materialAt(link->getEffectiveMaterials(), materialIndex)
                                  : own;
        applyMaterial(material ? material : overrideMaterial, time);
        // The mesh keeps its own primitive settings under any material; without a material of
        // its own at this index the current ones stay.
        if (mCurrentMaterial && own && mCurrentMaterial != own) {
            mCurrentMaterial->getPrimitiveState() = own->getPrimitiveState();
        }
        if (mCurrentMaterial) {
            drawGeometry(geometry, time, link->getTriangleRanges());
        }
    }
}

void cOglRenderer::begin2D()
{
    pushMatrix(kProjection);
    loadIdentity(kProjection);
    mProjection.ortho(0.0f, 800.0f, 0.0f, 600.0f, -1.0f, 1.0f);
    pushMatrix(kModelview);
    loadIdentity(kModelview);
    glDepthMask(GL_FALSE);
}

void cOglRenderer::end2D()
{
    popMatrix(kModelview);
    popMatrix(kProjection);
    glDepthMask(GL_TRUE);
}

} // namespace qvr
