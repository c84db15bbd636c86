// The OpenGL renderer's render targets: framebuffers with a colour texture and a depth buffer,
// made for the cameras' passes and the post-processing chain, drawn into and released.
#include "render/cOglRenderer.h"

#include "core/glWindow.h"

#include <cstdio>

namespace qvr {

// Turns a glCheckFramebufferStatus result into words for the incomplete-target message below. A
// status of 0 is what the check returns when it fails to run at all, and every status not listed
// falls to the last case.
const char* framebufferStatusName(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE: return "complete";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "its formats are not supported together";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "an attachment is incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "it has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "its attachments' samples differ";
    case 0: return "the status could not be read";
    default: return "incomplete for another reason";
    }
}

// Builds one framebuffer for the target. It has a colour texture of the target's size (2D, or a
// cube with only its +X face attached) and a depth renderbuffer in depthFormat. The new
// framebuffer, texture and renderbuffer are all left bound. An incomplete framebuffer is still
// returned, after a message, so the caller always gets a record.
cRenderTargetRecord cOglRenderer::createRenderTarget(const cRenderTarget& target, GLenum depthFormat)
{
    const cTextureState& texture = target.texture;
    const GLsizei width = texture.getWidth();
    const GLsizei height = texture.getHeight();
    const bool mipmapped = texture.getFilter() == kFilterMipmapped;
    cRenderTargetRecord record;
    glGenFramebuffers(1, &record.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
    glGenTextures(1, &record.colorTexture);
    const GLenum textureTarget = texture.getType() == kTextureCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(textureTarget, record.colorTexture);
    glTexParameteri(textureTarget, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A mipmapping min filter needs the whole level chain. glGenerateMipmap makes it here, and
    // unbindRenderTarget remakes it after each draw.
    glTexParameteri(textureTarget, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(textureTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(textureTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (texture.getType() == kTexture2D) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (mipmapped) {
            // Levels are made at once, so a mipmapped target is a complete texture even before
            // anything is drawn into it.
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  record.colorTexture, 0);
    } else if (texture.getType() == kTextureCube) {
        // The six face enums are consecutive in GL, so counting from +X to -Z gives each face its
        // level 0 exactly once.
        for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face) {
            glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        // Only a cube whose six faces all have their level 0 can have mipmaps made.
        if (mipmapped) {
            glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
        }
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, record.colorTexture, 0);
    }
    glGenRenderbuffers(1, &record.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, record.depthBuffer);
    // The depth buffer takes the colour texture's width and height.
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                 record.depthBuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // When the driver rejects this pairing of formats, all three objects are deleted and the
    // target is built again with 16-bit depth. Because the retry passes GL_DEPTH_COMPONENT16, this
    // recurses at most once. For example, a 24-bit request that reports UNSUPPORTED is retried at
    // 16 bits; if 16 bits is also unsupported, it falls through to the message.
    if (status == GL_FRAMEBUFFER_UNSUPPORTED && depthFormat != GL_DEPTH_COMPONENT16) {
        glDeleteTextures(1, &record.colorTexture);
        glDeleteFramebuffers(1, &record.framebuffer);
        glDeleteRenderbuffers(1, &record.depthBuffer);
        return createRenderTarget(target, GL_DEPTH_COMPONENT16);
    }
    // Any other status is only reported. The record is still returned so that ids stay in step
    // with mRenderTargets.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "cOglRenderer: the %dx%d %s render target is incomplete (%s); what is drawn into it "
                             "is lost\n", static_cast<int>(width), static_cast<int>(height),
                     texture.getType() == kTextureCube ? "cube" : "2D", framebufferStatusName(status));
    }
    return record;
}

// The target's id becomes its index in mRenderTargets: the first target registered gets 0, the
// next 1. Callers register only targets whose id is still -1.
void cOglRenderer::registerRenderTarget(cRenderTarget& target)
{
    mRenderTargets.push_back(createRenderTarget(target, GL_DEPTH_COMPONENT24));
    target.id = static_cast<int32_t>(mRenderTargets.size()) - 1;
    // createRenderTarget leaves the new framebuffer bound, so drawing is sent back to the window's
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
}

void cOglRenderer::prepareCameraTargets(cCameraNode* camera)
{
    // A null camera gives no passes.
    for (int32_t i = 0; camera && i < camera->getRenderPassCount(); ++i) {
        cRenderTarget& target = camera->getRenderPass(i).target;
        // Only texture targets without an id are made, so calling again for the same camera
        // creates nothing new.
        if (target.kind == kTargetTexture && target.id == -1) {
            registerRenderTarget(target);
        }
    }
}

void cOglRenderer::preparePostProcessChain(std::vector<cPostProcessStep>& chain)
{
    for (cPostProcessStep& step : chain) {
        // Each step's material is prepared with no node, whether or not the step draws into a
        // texture.
        prepareMaterial(step.material, nullptr);
        if (step.target.kind == kTargetTexture && step.target.id == -1) {
            registerRenderTarget(step.target);
        }
    }
}

void cOglRenderer::bindRenderTarget(const cRenderTarget& target, GLenum textureTarget)
{
    // The texture bound at textureTarget on the active unit is cleared even when the id has no
    // record.
    glBindTexture(textureTarget, 0);
    const cRenderTargetRecord* record = renderTargetRecord(target.id);
    if (!record) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, record->framebuffer);
    // The viewport is set to the target texture's size, and colour and depth are cleared on every
    // bind.
    glViewport(0, 0, target.texture.getWidth(), target.texture.getHeight());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void cOglRenderer::unbindRenderTarget(const cRenderTarget& target, GLenum textureTarget)
{
    // Drawing returns to the window first. Then the colour texture is bound so that its levels can
    // be remade from the new level 0 when the target is mipmapped.
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer());
    const cRenderTargetRecord* record = renderTargetRecord(target.id);
    if (!record) {
        return;
    }
    glBindTexture(textureTarget, record->colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (target.texture.getFilter() == kFilterMipmapped) {
        glGenerateMipmap(textureTarget);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

const cRenderTargetRecord* cOglRenderer::renderTargetRecord(int32_t id) const
{
    // An id of -1 (not registered) or one past the end gives null, which the bind and unbind
    // methods treat as nothing to do.
    return id >= 0 && static_cast<size_t>(id) < mRenderTargets.size()
               ? &mRenderTargets[static_cast<size_t>(id)]
               : nullptr;
}

} // namespace qvr
