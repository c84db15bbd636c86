// The OpenGL renderer's textures: image files, volumes, cube maps, dynamic images, and the
// binding of every kind (render targets themselves are in cOglRendererTargets.cpp).
#include "render/cOglRenderer.h"

#include "core/glWindow.h"
#include "render/mipChain.h"
#include "resources/cPngLoader.h"
#include "resources/cResourceManger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace qvr {

namespace {

// Cube face targets by face index.
const GLenum kCubeFaces[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
};

// Selects the state's texture unit; false for a unit outside the material's eight.
bool selectUnit(const cTextureState& state)
{
    const int32_t unit = state.getUnit();
    // Units 0 to kTextureUnits - 1 are accepted. For any other unit, callers skip all work for the
    // state.
    if (unit < 0 || unit >= cMaterial::kTextureUnits) {
        return false;
    }
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    return true;
}

// The image of a resource: its PNG when the file name ends in "png" (any case), else empty.
cImage loadResourceImage(int32_t resourceId, std::string& path)
{
    // path is set from the entry even when no image is loaded, so callers' messages can still name
    // the file.
    const cResourceEntry& entry = getResourceManager()[resourceId];
    path = entry.path;
    // The last three characters of the file name, upper-cased, so "a.png" and "b.PNG" both match.
    // A name shorter than three characters gives an empty suffix, and so an empty image.
    std::string suffix = entry.fileName.size() >= 3 ? entry.fileName.substr(entry.fileName.size() - 3) : "";
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (suffix != "PNG") {
        return cImage();
    }
    cPngLoader loader;
    return loader.load(entry.path);
}

// Pixel format of an 8-bit image's upload by its bytes per pixel; 0 when GL cannot take it.
// Grey and grey-with-alpha pictures go up as RGBA, as the old luminance formats sampled.
GLenum formatOf(const cImage& image)
{
    // One and two bytes per pixel map to RGBA because buildMipmaps expands those levels with
    // greyAsRgba before upload. Any count other than 1 to 4 gives 0, which buildMipmaps refuses.
    switch (image.bytesPerPixel) {
    case 1:
    case 2:
    case 4: return GL_RGBA;
    case 3: return GL_RGB;
    default: return 0;
    }
}

// A grey (1 byte) or grey-and-alpha (2 bytes) level as RGBA: (L, L, L, 1) or (L, L, L, A).
std::vector<uint8_t> greyAsRgba(const std::vector<uint8_t>& pixels, int32_t bytesPerPixel)
{
    // Each pixel's grey is its first byte, and with two bytes the second byte is its alpha. For
    // example, {10, 200, 30, 40} at two bytes gives {10,10,10,200, 30,30,30,40}, while at one byte
    // it gives four pixels, each grey repeated three times with alpha 255.
    const size_t count = pixels.size() / static_cast<size_t>(bytesPerPixel);
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t grey = pixels[i * static_cast<size_t>(bytesPerPixel)];
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey;
        rgba[i * 4 + 3] = bytesPerPixel == 2 ? pixels[i * 2 + 1] : 255;
    }
    return rgba;
}

// Builds the mipmaps of target from image and uploads them level by level, the same on every
// context; false (and a message) when the pixels cannot be used. Only the first level for a
// texture whose filter never samples below it (a texture's filter is that of its first user).
bool buildMipmaps(GLenum target, const cImage& image, const std::string& path, int32_t filter)
{
    const GLenum format = formatOf(image);
    // An empty image (no file, or not a PNG) returns false without a message; only a loaded image
    // with an unusable pixel size is reported. Either way the bound texture gets no storage here.
    if (image.empty() || format == 0) {
        if (!image.empty()) {
            std::fprintf(stderr, "cOglRenderer: %s: %d-byte pixels cannot be uploaded\n",
                         path.c_str(), static_cast<int>(image.bytesPerPixel));
        }
        return false;
    }
    // Rows of 1-, 2- or 3-byte pixels need not be a multiple of four bytes long, which the default
    // alignment of 4 would assume.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows are tightly packed
    // Level 0 spans width × height × bytes per pixel, e.g. 256 × 128 × 3 = 98304 bytes for an RGB
    // picture.
    const size_t size = static_cast<size_t>(image.width) * image.height * image.bytesPerPixel;
    const std::vector<cMipLevel> levels =
        buildMipChain(image.pixels.get(), size, image.width, image.height, image.bytesPerPixel,
                      filter == kFilterMipmapped);
    const bool grey = image.bytesPerPixel < 3;
    for (size_t level = 0; level < levels.size(); ++level) {
        // Grey levels are expanded one at a time to match the RGBA format from formatOf. Colour
        // levels go up from their own pixels and leave rgba empty.
        const std::vector<uint8_t> rgba = grey ? greyAsRgba(levels[level].pixels, image.bytesPerPixel)
                                               : std::vector<uint8_t>();
        // The internal format is the same as the upload format, RGB or RGBA, at eight bits per
        // channel.
        glTexImage2D(target, static_cast<GLint>(level), static_cast<GLint>(format), levels[level].width,
                     levels[level].height, 0, format, GL_UNSIGNED_BYTE,
                     grey ? rgba.data() : levels[level].pixels.data());
    }
    return true;
}

void setFilters(GLenum target, int32_t filter)
{
    // A mipmapped filter gives trilinear minification, nearest gives nearest, and any other filter
    // gives linear. Magnification has no mipmap mode, so it is only nearest or linear.
    const GLint minFilter =
        filter == kFilterMipmapped ? GL_LINEAR_MIPMAP_LINEAR : (filter == kFilterNearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter == kFilterNearest ? GL_NEAREST : GL_LINEAR);
}

// The six face resource ids in face-index order. The cube-map cache compares these arrays, so
// states naming the same six files in the same order share one texture.
std::array<int32_t, 6> cubeFaces(const cTextureState& state)
{
    std::array<int32_t, 6> faces{};
    for (int32_t k = 0; k < 6; ++k) {
        faces[static_cast<size_t>(k)] = state.getCubeFaceId(k);
    }
    return faces;
}

// A 1D texture is a 2D one, one texel high (ES and WebGL have no 1D textures; the translated
// stages sample it so).
GLenum dynamicTarget(int32_t type)
{
    // 1D and 2D types both go to GL_TEXTURE_2D, and only kTexture3D gets a 3D texture.
    return type == kTexture3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
}

} // namespace

void cOglRenderer::noteStageTexture(const cTextureState& state, eStageTexture kind)
{
    // Only a texture on unit 0 decides mStageTexture; textures on other units never change it.
    if (state.getUnit() == 0) {
        mStageTexture = kind;
    }
}

int32_t cOglRenderer::registerTexture(cTextureState& state, GLuint name)
{
    // The serial is the next index in mTextureHandles, and each registration appends a handle even
    // when the GL name is already listed. releaseTexture resets the serial but leaves the handle
    // in the list.
    state.setSerial(static_cast<int32_t>(mTextureHandles.size()));
    mTextureHandles.push_back(name);
    return state.getSerial();
}

// The texture is created and left bound even when no image loads. Filters are set after the upload
// and apply to this name.
GLuint cOglRenderer::loadImageTexture(int32_t resourceId, int32_t filter)
{
    std::string path;
    const cImage image = loadResourceImage(resourceId, path);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    buildMipmaps(GL_TEXTURE_2D, image, path, filter);
    setFilters(GL_TEXTURE_2D, filter);
    return name;
}

GLuint cOglRenderer::loadVolumeTexture(int32_t resourceId)
{
    std::string path;
    const cImage image = loadResourceImage(resourceId, path);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_3D, name);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A row of square slices side by side: side = height, depth = width / height.
    const int32_t side = image.height;
    // Worked example: a 512 × 64 image gives 64 × 64 slices and a depth of 8, and a 500 × 64 image
    // gives a depth of 7. A height of 0 gives a depth of 0 and no upload.
    const int32_t depth = side > 0 ? image.width / side : 0;
    // Grey images and empty ones are not uploaded, leaving the texture without storage.
    if (!image.empty() && depth > 0 && (image.bytesPerPixel == 3 || image.bytesPerPixel == 4)) {
        const bool rgb = image.bytesPerPixel == 3;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage3D(GL_TEXTURE_3D, 0, rgb ? GL_RGB8 : GL_RGBA8, side, side, depth, 0,
                     rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.get());
    }
    return name;
}

GLuint cOglRenderer::loadCubeMap(const cTextureState& state)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    for (int32_t face = 0; face < 6; ++face) {
        std::string path;
        const cImage image = loadResourceImage(state.getCubeFaceId(face), path);
        // Face index k loads getCubeFaceId(k) into kCubeFaces[k], so the order follows that table,
        // not GL's face order. Every face uses the state's filter.
        buildMipmaps(kCubeFaces[face], image, path, state.getFilter());
    }
    setFilters(GL_TEXTURE_CUBE_MAP, state.getFilter());
    return name;
}

GLuint cOglRenderer::loadDynamicTexture(const cTextureState& state)
{
    // The caller checks that the id is within mDynamicImages; the slot itself may hold null.
    const cDynamicImage* image = mDynamicImages[static_cast<size_t>(state.getTextureId())];
    const GLenum target = dynamicTarget(state.getType());
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    const bool isFloat = state.getFormat() == kFormatFloat;
    GLint filter = state.getFilter() == kFilterNearest ? GL_NEAREST : GL_LINEAR;
    // Float textures on a context that cannot filter them linearly drop to nearest, and the choice
    // is reported once per load.
    if (isFloat && filter == GL_LINEAR && !glCapabilities().floatLinearFilter) {
        // Sampling it so would read black: nearest texels instead, and said.
        std::fprintf(stderr, "cOglRenderer: this context cannot filter float textures linearly; dynamic image %d "
                             "is sampled at its nearest texels\n", static_cast<int>(state.getTextureId()));
        filter = GL_NEAREST;
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    // A null slot still yields a named texture, with filters set and no storage; createTexture
    // caches it like any other.
    if (!image) {
        return name;
    }
    const bool rgb = image->bytesPerPixel == 3;
    const GLint internal = isFloat ? GL_RGBA32F : (rgb ? GL_RGB8 : GL_RGBA8);
    // Float uploads are always RGBA at 16 bytes a texel, even for a 3-byte image. Only byte images
    // with three bytes per pixel go up as RGB.
    const GLenum format = rgb && !isFloat ? GL_RGB : GL_RGBA;
    const GLenum type = isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE;
    const size_t texel = isFloat ? 16 : (rgb ? 3 : 4);
    // Too few pixels for the declared size: allocate the texture without reading them.
    const void* pixels = image->pixels.size() >= image->bytesNeeded(texel) ? image->pixels.data() : nullptr;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (state.getType() == kTexture1D) {
        // A 1D image becomes a row of width × 1 texels in a 2D texture.
        glTexImage2D(target, 0, internal, image->width, 1, 0, format, type, pixels);
    } else if (target == GL_TEXTURE_3D) {
        glTexImage3D(target, 0, internal, image->width, image->height, image->depth, 0, format, type,
                     pixels);
    } else {
        glTexImage2D(target, 0, internal, image->width, image->height, 0, format, type, pixels);
    }
    return name;
}

void cOglRenderer::createTexture(cTextureState& state, cSpatialNode*)
{
    // An already registered state (serial not -1) or one with an out-of-range unit is skipped.
    // selectUnit also makes the state's unit active, so any load below binds there.
    if (state.getSerial() != -1 || !selectUnit(state)) {
        return;
    }
    const int32_t id = state.getTextureId();
    // There are three caches: cube maps by their six face ids, image textures (2D and 3D) by
    // resource id, and dynamic textures by image index. Each hit adds a reference and gives the
    // state a new serial naming the shared GL texture. A state that fits no branch, such as a
    // dynamic cube or an out-of-range dynamic id, keeps serial -1.
    if (state.getSource() == kTextureFromImage && state.getType() == kTextureCube) {
        const std::array<int32_t, 6> faces = cubeFaces(state);
        auto it = std::find_if(mCubeMaps.begin(), mCubeMaps.end(),
                               [&](const cCachedCubeMap& c) { return c.faces == faces; });
        if (it == mCubeMaps.end()) {
            // A new entry starts at 0 references and is counted up just below, the same as a cache
            // hit.
            mCubeMaps.push_back({faces, loadCubeMap(state), 0});
            it = mCubeMaps.end() - 1;
        }
        ++it->references;
        registerTexture(state, it->name);
    } else if (state.getSource() == kTextureFromImage &&
               (state.getType() == kTexture2D || state.getType() == kTexture3D)) {
        auto it = mImageTextures.find(id);
        if (it == mImageTextures.end()) {
            const GLuint name = state.getType() == kTexture3D ? loadVolumeTexture(id)
                                                              : loadImageTexture(id, state.getFilter());
            it = mImageTextures.emplace(id, cCachedTexture{name, 0}).first;
        }
        ++it->second.references;
        registerTexture(state, it->second.name);
    } else if (state.getSource() == kTextureFromDynamicImage && state.getType() != kTextureCube &&
               id >= 0 && static_cast<size_t>(id) < mDynamicImages.size()) {
        auto it = mDynamicTextures.find(id);
        if (it == mDynamicTextures.end()) {
            it = mDynamicTextures.emplace(id, cCachedTexture{loadDynamicTexture(state), 0}).first;
        }
        ++it->second.references;
        registerTexture(state, it->second.name);
    }
}

void cOglRenderer::bindImageTexture(const cTextureState& state)
{
    const GLenum targets[] = {0, GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D};
    const int32_t type = state.getType();
    // Types outside 1 to 3 and unregistered states bind nothing. Only a 2D texture is noted as a
    // stage texture; cube and 3D note none.
    if (state.getSerial() != -1 && type >= 1 && type <= 3) {
        noteStageTexture(state, type == kTexture2D ? eStageTexture::k2D : eStageTexture::kNone);
        glBindTexture(targets[type], textureName(state.getSerial()));
    }
}

void cOglRenderer::bindDynamicTexture(const cTextureState& state)
{
    const int32_t id = state.getTextureId();
    // The texture is bound on every call, but its pixels are sent again only when the image's
    // changed flag is set.
    if (state.getSerial() == -1 || id < 0 || static_cast<size_t>(id) >= mDynamicImages.size()) {
        return;
    }
    const GLenum target = dynamicTarget(state.getType());
    noteStageTexture(state, state.getType() == kTexture2D ? eStageTexture::k2D : eStageTexture::kNone);
    glBindTexture(target, textureName(state.getSerial()));
    cDynamicImage* image = mDynamicImages[static_cast<size_t>(id)];
    if (!image || !image->changed) {
        return;
    }
    // The image changed since it was last drawn: its pixels go up again, if there are enough.
    image->changed = false;
    const bool isFloat = state.getFormat() == kFormatFloat;
    const GLenum format = image->bytesPerPixel == 3 ? GL_RGB : GL_RGBA;
    // The size of one texel, e.g. 4 × 4 = 16 bytes for a float RGBA texel or 1 × 3 = 3 bytes for a
    // byte RGB one.
    const size_t texel = (isFloat ? 4 : 1) * (format == GL_RGB ? 3 : 4);
    if (image->pixels.size() < image->bytesNeeded(texel)) {
        return;
    }
    const GLenum type = isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (state.getType() == kTexture1D) {
        glTexSubImage2D(target, 0, 0, 0, image->width, 1, format, type, image->pixels.data());
    } else if (target == GL_TEXTURE_3D) {
        glTexSubImage3D(target, 0, 0, 0, 0, image->width, image->height, image->depth, format, type,
                        image->pixels.data());
    } else {
        glTexSubImage2D(target, 0, 0, 0, image->width, image->height, format, type, image->pixels.data());
    }
}

void cOglRenderer::bindRenderTargetTexture(const cTextureState& state)
{
    // The state's texture id is the render target's index. No record, or a colour name that GL
    // does not know as a texture, binds nothing.
    const cRenderTargetRecord* target = renderTargetRecord(state.getTextureId());
    if (!target || !glIsTexture(target->colorTexture)) {
        return;
    }
    if (state.getType() == kTexture2D) {
        noteStageTexture(state, eStageTexture::k2D);
        glBindTexture(GL_TEXTURE_2D, target->colorTexture);
    } else if (state.getType() == kTextureCube) {
        // A cube target is looked up by the reflection of the view direction: a program does so
        // itself, the stage program when the material has none.
        noteStageTexture(state, eStageTexture::kCubeReflection);
        glBindTexture(GL_TEXTURE_CUBE_MAP, target->colorTexture);
        // Cube lookups can also wrap in R, so all three directions are clamped.
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
            glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
        }
    }
}

void cOglRenderer::applyTextureState(cTextureState& state)
{
    if (!selectUnit(state)) {
        return;
    }
    // The stage texture is reset first so that the kind from a previous state does not linger on
    // unit 0; the binder for the source may set it again.
    noteStageTexture(state, eStageTexture::kNone);
    switch (state.getSource()) {
    case kTextureFromImage:
        bindImageTexture(state);
        break;
    case kTextureFromDynamicImage:
        bindDynamicTexture(state);
        break;
    case kTextureFromRenderTarget:
        bindRenderTargetTexture(state);
        break;
    default:
        // An unknown source leaves only the 2D binding on this unit empty.
        glBindTexture(GL_TEXTURE_2D, 0);
        break;
    }
}

void cOglRenderer::releaseTexture(cTextureState& state)
{
    const int32_t source = state.getSource();
    // States with no source or a render-target source hold no cache reference, and neither do
    // unregistered ones.
    if (source == kTextureNone || source == kTextureFromRenderTarget || state.getSerial() == -1) {
        return;
    }
    if (state.getType() == kTextureCube) {
        const std::array<int32_t, 6> faces = cubeFaces(state);
        auto it = std::find_if(mCubeMaps.begin(), mCubeMaps.end(),
                               [&](const cCachedCubeMap& c) { return c.faces == faces; });
        // When the last reference goes, the GL texture is deleted and its entry erased. A state
        // whose entry is not found still has its serial cleared below.
        if (it != mCubeMaps.end() && --it->references <= 0) {
            glDeleteTextures(1, &it->name);
            mCubeMaps.erase(it);
        }
    } else {
        // Non-cube states from images use the image cache; every other state here uses the dynamic
        // cache.
        auto& cache = source == kTextureFromImage ? mImageTextures : mDynamicTextures;
        auto it = cache.find(state.getTextureId());
        if (it != cache.end() && --it->second.references <= 0) {
            glDeleteTextures(1, &it->second.name);
            cache.erase(it);
        }
    }
    // With serial -1 the state can be registered again by createTexture, and bindImageTexture and
    // bindDynamicTexture skip it.
    state.setSerial(-1);
}

GLuint cOglRenderer::textureName(int32_t handle) const
{
    // -1 or an out-of-range handle gives 0, so binding that name unbinds the target.
    return handle >= 0 && static_cast<size_t>(handle) < mTextureHandles.size()
               ? mTextureHandles[static_cast<size_t>(handle)]
               : 0;
}

int32_t cOglRenderer::imageTextureShares(int32_t resourceId) const
{
    const auto it = mImageTextures.find(resourceId);
    // The number of states sharing the resource's image texture; 0 when it has not been loaded or
    // has been released.
    return it == mImageTextures.end() ? 0 : it->second.references;
}

} // namespace qvr
