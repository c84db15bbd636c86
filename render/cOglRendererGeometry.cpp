// The OpenGL renderer's meshes: buffer objects, vertex attributes by name, camera uniforms, draws.
#include "render/cOglRenderer.h"

#include "core/cSystemWrapper.h"
#include "core/glWindow.h"
#include "render/glslTranslate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qvr {

namespace {

// GL primitive of a primitive type; anything unknown draws triangles.
GLenum primitiveMode(int32_t primType)
{
    switch (primType) {
    case kPrimTriangleStrip: return GL_TRIANGLE_STRIP;
    case kPrimTriangleFan: return GL_TRIANGLE_FAN;
    case kPrimLineLoop: return GL_LINE_LOOP;
    case kPrimLines: return GL_LINES;
    case kPrimLineStrip: return GL_LINE_STRIP;
    default: return GL_TRIANGLES;
    }
}

// Whether every triangle index names a vertex: GL must never read past the vertex arrays.
bool indicesValid(const cGeometryNode& node)
{
    const size_t count = node.getPositions().size();
    for (const cTriangle& t : node.getTriangles()) {
        if (t[0] >= count || t[1] >= count || t[2] >= count) {
            return false;
        }
    }
    return true;
}

// Two independent 64-bit hashes of the bytes, a word at a time: with the length, the key under
// which equal arrays share a buffer.
std::pair<uint64_t, uint64_t> contentHashes(const void* data, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t a = 0x9E3779B97F4A7C15ull ^ bytes;
    uint64_t b = 0xC2B2AE3D27D4EB4Full + bytes;
    const auto mix = [&](uint64_t word) {
        a = (a ^ word) * 0xFF51AFD7ED558CCDull;
        a ^= a >> 33;
        b = (b + word) * 0xC4CEB9FE1A85EC53ull;
        b ^= b >> 29;
    };
    size_t at = 0;
    for (; at + 8 <= bytes; at += 8) {
        uint64_t word;
        std::memcpy(&word, p + at, 8);
        mix(word);
    }
    if (at < bytes) {
        uint64_t word = 0;
        std::memcpy(&word, p + at, bytes - at);
        mix(word);
    }
    return {a * 0x9E3779B97F4A7C15ull ^ (a >> 31), b ^ (b >> 31)};
}

// On a GPU a draw call costs about what a couple of thousand small triangles do, and WebGL
// has no multi-draw: neighbouring ranges closer than this draw as one, the gap with them (a
// partly grown tube then draws with the grown ones).
constexpr uint32_t kGpuJoinGap = 2048;

// On llvmpipe the thread that issues draws bins every triangle for the rasteriser threads, and
// the bins are held until those threads are done with them. In a heavy view (the tube tree, a
// couple of hundred thousand triangles in one draw) the issuing thread runs far ahead, and over
// 100 MB of bins were held at once. Draws are handed in pieces of at most this many triangles,
// a fence goes in each time that many have been handed, and once more than kPiecesAhead fences
// are outstanding the thread waits for the oldest. The rasteriser threads still have a few
// pieces in hand, so they do not idle.
constexpr uint64_t kPieceTriangles = 16384;
constexpr size_t kPiecesAhead = 3;

// How many triangles of a mesh of total the ranges name.
uint64_t rangeTotal(const std::vector<cTriangleRange>& ranges, size_t total)
{
    uint64_t sum = 0;
    for (const cTriangleRange& r : ranges) {
        sum += r.first < total ? std::min<uint64_t>(r.count, total - r.first) : 0;
    }
    return sum;
}

uint32_t triangleCount(const cGeometryNode& node)
{
    return static_cast<uint32_t>(std::min<size_t>(node.getTriangles().size(), UINT32_MAX));
}

// Chunks are used only while they still cover the mesh's triangles exactly.
bool culledByChunks(const cGeometryNode& node)
{
    const std::vector<cTriangleChunk>& chunks = node.getCullingChunks();
    return !chunks.empty() && uint64_t{chunks.back().first} + chunks.back().count == node.getTriangles().size();
}

// Where the vertices about to be drawn land: the matrices as the vertex stage sees them and the
// viewport.
cPixelGrid currentPixelGrid(const cMatrixStack& projection, const cMatrixStack& modelview)
{
    cPixelGrid grid;
    std::copy(projection.top().begin(), projection.top().end(), grid.projection);
    std::copy(modelview.top().begin(), modelview.top().end(), grid.modelview);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    grid.x = viewport[0];
    grid.y = viewport[1];
    grid.width = viewport[2];
    grid.height = viewport[3];
    return grid;
}

// The view volume of that grid, in the space of the vertices.
cViewVolume viewVolumeOf(const cPixelGrid& grid)
{
    cMatrix4f projection;
    cMatrix4f modelview;
    std::copy(grid.projection, grid.projection + 16, projection.value);
    std::copy(grid.modelview, grid.modelview + 16, modelview.value);
    const cMatrix4f clip = projection.multiply(modelview);
    return cViewVolume::fromClipMatrix(clip.value);
}

} // namespace

void cOglRenderer::createVertexBuffers(const cPrimitiveState& state, cSpatialNode* node)
{
    // Every mesh draws from buffers, whatever its primitive state asks for.
    (void)state;
    if (!node || node->getType() != kNodeGeometry) {
        return;
    }
    auto* geometry = static_cast<cGeometryNode*>(node);
    const size_t count = geometry->getPositions().size();
    if (geometry->getVertexBufferSlot() != -1 || count == 0) {
        return;
    }
    if (geometry->hasReleasedDrawOnlyArrays()) {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" let go of the arrays only the renderer reads; it cannot be "
                             "uploaded again and is not drawn\n", geometry->getName().c_str());
        return;
    }
    if (!indicesValid(*geometry)) {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" has triangle indices past its %zu vertices; "
                             "it is not drawn\n", geometry->getName().c_str(), count);
        return;
    }
    geometry->releaseSpareCapacity();
    const auto upload = [this](GLenum target, const auto& values) {
        return shareBuffer(target, values.data(), values.size() * sizeof(values[0]));
    };
    cVertexBufferSet set;
    set.positions = upload(GL_ARRAY_BUFFER, geometry->getPositions());
    geometry->setVertexBufferSlot(static_cast<int32_t>(mVertexBuffers.size()));
    set.indices = upload(GL_ELEMENT_ARRAY_BUFFER, geometry->getTriangles());
    // Arrays shorter than the vertex list are not sent: the draw would read past them.
    const auto add = [&](const std::string& name, const auto& values) {
        if (values.size() >= count) {
            set.attributes[name] = {upload(GL_ARRAY_BUFFER, values),
                                    static_cast<GLint>(sizeof(values[0]) / sizeof(float))};
        }
    };
    for (const auto& [name, values] : geometry->getVec2Attributes()) {
        add(name, values);
    }
    for (const auto& [name, values] : geometry->getVec3Attributes()) {
        add(name, values);
    }
    for (const auto& [name, values] : geometry->getVec4Attributes()) {
        add(name, values);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    mVertexBuffers.push_back(std::move(set));
    geometry->releaseDrawOnlyArrays();
}

GLuint cOglRenderer::shareBuffer(GLenum target, const void* data, size_t bytes)
{
    const auto [a, b] = contentHashes(data, bytes);
    const cBufferKey key{target, bytes, a, b};
    if (const auto it = mSharedBuffers.find(key); it != mSharedBuffers.end()) {
        ++it->second.references;
        return it->second.name;
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), bytes == 0 ? nullptr : data, GL_STATIC_DRAW);
    mSharedBuffers.emplace(key, cCachedBuffer{buffer, 1});
    mSharedBufferKeys.emplace(buffer, key);
    return buffer;
}

void cOglRenderer::releaseSharedBuffer(GLuint buffer)
{
    const auto keyIt = mSharedBufferKeys.find(buffer);
    if (keyIt == mSharedBufferKeys.end()) {
        return;
    }
    const auto it = mSharedBuffers.find(keyIt->second);
    if (it != mSharedBuffers.end() && --it->second.references > 0) {
        return;
    }
    glDeleteBuffers(1, &buffer);
    if (it != mSharedBuffers.end()) {
        mSharedBuffers.erase(it);
    }
    mSharedBufferKeys.erase(keyIt);
}

int32_t cOglRenderer::bufferShares(GLuint buffer) const
{
    const auto keyIt = mSharedBufferKeys.find(buffer);
    if (keyIt == mSharedBufferKeys.end()) {
        return 0;
    }
    const auto it = mSharedBuffers.find(keyIt->second);
    return it == mSharedBuffers.end() ? 0 : it->second.references;
}

void cOglRenderer::releaseVertexBuffers(cSpatialNode* node, const cPrimitiveState& state)
{
    if (!node || node->getType() != kNodeGeometry) {
        return;
    }
    auto* geometry = static_cast<cGeometryNode*>(node);
    const int32_t slot = geometry->getVertexBufferSlot();
    (void)state;
    if (slot >= 0 && static_cast<size_t>(slot) < mVertexBuffers.size()) {
        cVertexBufferSet& set = mVertexBuffers[static_cast<size_t>(slot)];
        releaseSharedBuffer(set.positions);
        releaseSharedBuffer(set.indices);
        for (auto& [name, buffer] : set.attributes) {
            releaseSharedBuffer(buffer.name);
        }
        set = cVertexBufferSet();
    }
    geometry->setVertexBufferSlot(-1);
}

void cOglRenderer::uploadCameraUniforms(const cProgramRecord& record, cGeometryNode* node)
{
    cScenegraph* scenegraph = node->getScenegraph();
    const cCameraNode* camera = scenegraph ? scenegraph->getActiveCamera() : nullptr;
    if (!camera) {
        return;
    }
    if (const auto it = record.vertexUniforms.find("qvrCamInverse"); it != record.vertexUniforms.end()) {
        cMatrix4f view;
        if (camera->lookAtMode) {
            view = lookAtMatrix(camera->getWorldPosition(), camera->getLookAtTarget(),
                                camera->getUpVector());
        } else {
            cMatrix4f translation;
            translation.setIdentity();
            translation.setTranslation(camera->getWorldPosition().scaled(-1.0f));
            view = camera->getViewOrientation().toMatrix().multiply(translation);
        }
        view.invert();
        if (mUniforms.changed(record.program, it->second, view.value, 16)) {
            glUniformMatrix4fv(it->second, 1, GL_FALSE, view.value);
        }
    }
    if (const auto it = record.vertexUniforms.find("qvrCamPos"); it != record.vertexUniforms.end()) {
        if (mUniforms.changed(record.program, it->second, &camera->getWorldPosition().x, 3)) {
            glUniform3fv(it->second, 1, &camera->getWorldPosition().x);
        }
    }
}

std::vector<GLint> cOglRenderer::bindVertexArrays(const cProgramRecord& record, const cVertexBufferSet& buffers)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffers.positions);
    glEnableVertexAttribArray(kAttribVertex);
    glVertexAttribPointer(kAttribVertex, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    std::vector<GLint> enabled;
    for (const auto& [name, location] : record.attributes) {
        const auto it = buffers.attributes.find(name);
        if (it == buffers.attributes.end()) {
            continue;
        }
        glBindBuffer(GL_ARRAY_BUFFER, it->second.name);
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        glVertexAttribPointer(static_cast<GLuint>(location), it->second.components, GL_FLOAT, GL_FALSE, 0, nullptr);
        enabled.push_back(location);
    }
    return enabled;
}

void cOglRenderer::drawElements(const cGeometryNode& node, const cPrimitiveState& primitive, float time,
                                const std::vector<cTriangleRange>* ranges, const cVertexBufferSet& buffers)
{
    // Lines wider than the context draws are drawn as wide as it can (one pixel in WebGL).
    const float width = std::min(primitive.getLineWidth().evaluate(time), glCapabilities().maxLineWidth);
    if (width != mLineWidth) {
        glLineWidth(width);
        mLineWidth = width;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    const GLenum mode = primitiveMode(primitive.getPrimType());
    if (mode == GL_TRIANGLES) {
        const int64_t drawn = static_cast<int64_t>(drawTriangles(node, ranges));
        mTrianglesDrawn += drawn;
        mViewTrianglesDrawn += drawn;
    } else {
        glDrawElements(mode, static_cast<GLsizei>(node.getTriangles().size() * 3), GL_UNSIGNED_INT, nullptr);
        ++mDrawCalls;
        mTrianglesDrawn += static_cast<int64_t>(node.getTriangles().size());
    }
}

// The triangles a coverage test kept, their indices streamed into a buffer; the mesh's vertices
// stay in their buffers. Returns the number of triangles. Without an index range: on llvmpipe a
// range over the snake's 120000 vertices drew some of its blocks from misplaced vertices (the
// tube tree draws as fast either way).
size_t cOglRenderer::drawKeptIndices(const std::vector<uint32_t>& indices)
{
    if (indices.empty()) {
        return 0;
    }
    const uint64_t piece = drawPieceSize();
    const size_t step = piece > 0 ? static_cast<size_t>(piece) * 3 : indices.size();
    for (size_t at = 0; at < indices.size(); at += step) {
        const size_t count = std::min(step, indices.size() - at);
        drawStreamedIndices(indices.data() + at, count);
        ++mDrawCalls;
        handedPiece(count / 3);
    }
    return indices.size() / 3;
}

// The triangles of ranges from the bound index buffer, each range kept within the mesh; a piece
// in one call where the context draws several ranges at once (a call per range otherwise).
uint64_t cOglRenderer::drawTriangleRanges(const std::vector<cTriangleRange>& ranges,
                                          const std::vector<cTriangle>& triangles)
{
    uint64_t drawn = 0;
    std::vector<GLsizei> counts;
    std::vector<const void*> starts;
    for (const std::vector<cTriangleRange>& piece : trianglePieces(ranges, triangles.size(), drawPieceSize())) {
        counts.clear();
        starts.clear();
        uint64_t pieceTriangles = 0;
        for (const cTriangleRange& r : piece) {
            counts.push_back(static_cast<GLsizei>(uint64_t{r.count} * 3));
            starts.push_back(reinterpret_cast<const void*>(static_cast<size_t>(r.first) * sizeof(cTriangle)));
            pieceTriangles += r.count;
        }
        if (!glCapabilities().multiDraw) {
            for (size_t k = 0; k < counts.size(); ++k) {
                glDrawElements(GL_TRIANGLES, counts[k], GL_UNSIGNED_INT, starts[k]);
            }
            mDrawCalls += static_cast<int64_t>(counts.size());
        } else {
            glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, starts.data(),
                                static_cast<GLsizei>(counts.size()));
            ++mDrawCalls;
        }
        handedPiece(pieceTriangles);
        drawn += pieceTriangles;
    }
    return drawn;
}

uint64_t cOglRenderer::drawPieceSize()
{
    if (mPacing < 0) {
        // Only where the waiting can be done: a page's WebGL can only poll its fences.
        mPacing = rasteriser() == eRasteriser::kMesaSoftware && glCapabilities().clientWait ? 1 : 0;
    }
    return mPacing == 1 ? kPieceTriangles : 0;
}

void cOglRenderer::handedPiece(uint64_t triangles)
{
    if (mPacing != 1) {
        return;
    }
    // A fence ends the rasteriser's batch, so one goes in only once a piece's worth is handed.
    mUnfencedTriangles += triangles;
    if (mUnfencedTriangles < kPieceTriangles) {
        return;
    }
    mUnfencedTriangles = 0;
    mPieceFences.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (mPieceFences.size() > kPiecesAhead) {
        // A second at most: a rasteriser that has not finished by then is not waited for longer
        // (what is lost is only the bound on what it holds).
        glClientWaitSync(mPieceFences.front(), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(mPieceFences.front());
        mPieceFences.pop_front();
    }
}

uint64_t cOglRenderer::drawTriangles(const cGeometryNode& node, const std::vector<cTriangleRange>* ranges)
{
    const cVertexStage* stage = stageOfDraw(node);
    const bool gpu = rasteriser() == eRasteriser::kGpu;
    if (stage && stage->model && leavesOutSlivers()) {
        return drawMovedCoveringTriangles(node, *stage, ranges);
    }
    if (stage && culledByChunks(node) && stage->reach <= node.getCullingReach().reach()) {
        const cPixelGrid grid = currentPixelGrid(mProjection, mModelview);
        const std::vector<cTriangleRange> visible =
            visibleTriangleRanges(node.getCullingChunks(), ranges, triangleCount(node), viewVolumeOf(grid), gpu);
        const uint64_t inView = rangeTotal(visible, node.getTriangles().size());
        mTrianglesOutside += static_cast<int64_t>(
            (ranges ? rangeTotal(*ranges, node.getTriangles().size()) : node.getTriangles().size()) - inView);
        if (stage->isStill() && leavesOutSlivers() && sliversWorthLeavingOut(node, grid)) {
            const size_t kept = drawKeptIndices(mCoverage.coveringIndices(node, visible, grid));
            mTrianglesSlivers += static_cast<int64_t>(inView - kept);
            rememberSlivers(node, grid, visible, kept);
            return kept;
        }
        return drawTriangleRanges(gpu ? joinedAcrossGaps(visible, kGpuJoinGap) : visible, node.getTriangles());
    }
    if (culledByChunks(node) && cullingOn()) {
        warnOfUnculledDraw(node, stage);
    }
    if (ranges) {
        return drawTriangleRanges(gpu && cullingOn() ? joinedAcrossGaps(*ranges, kGpuJoinGap) : *ranges,
                                  node.getTriangles());
    }
    return drawTriangleRanges({{0, triangleCount(node)}}, node.getTriangles());
}

const cVertexStage* cOglRenderer::stageOfDraw(const cGeometryNode& node)
{
    if (!cullingOn() || !mVertexStages || !mCurrentMaterial || node.getTriangles().empty()) {
        return nullptr;
    }
    const cShaderState& shader = mCurrentMaterial->getShaderState();
    if (shader.vertexModules().empty()) {
        return mVertexStages->find(shader.vertexModules());  // no program of modules to check
    }
    const cProgramRecord* record = programRecord(shader.getProgramId());
    // A program that did not come out of its modules whole runs something else (or nothing).
    return record && record->linked ? mVertexStages->find(shader.vertexModules()) : nullptr;
}

void cOglRenderer::warnOfUnculledDraw(const cGeometryNode& node, const cVertexStage* stage)
{
    // A mesh with culling runs drawn by a module that may move its vertices further than the mesh
    // said, or by one the table does not know: said once per mesh and module list.
    const std::vector<std::string>& modules = mCurrentMaterial->getShaderState().vertexModules();
    std::string key = node.getName();
    for (const std::string& module : modules) {
        key += " " + module;
    }
    if (!mUnculledWarnings.insert(key).second) {
        return;
    }
    const std::string module = modules.empty() ? std::string("the fixed-function stage") : modules.back();
    const cProgramRecord* record = programRecord(mCurrentMaterial->getShaderState().getProgramId());
    if (!mVertexStages) {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" asks for culling, but the renderer has no table of vertex "
                             "stages; it is drawn whole\n", node.getName().c_str());
    } else if (!modules.empty() && (!record || !record->linked)) {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" is drawn by %s, whose program failed; it is drawn whole\n",
                     node.getName().c_str(), module.c_str());
    } else if (stage) {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" declares vertices moved by at most %g, but %s may move them "
                             "further; it is drawn whole\n", node.getName().c_str(),
                     static_cast<double>(node.getCullingReach().reach()), module.c_str());
    } else {
        std::fprintf(stderr, "cOglRenderer: mesh \"%s\" is drawn by %s, which is not in the table of vertex "
                             "stages; it is drawn whole\n", node.getName().c_str(), module.c_str());
    }
}

void cOglRenderer::setCulling(bool on)
{
    mCulling = on ? 1 : 0;
}

bool cOglRenderer::cullingOn()
{
    if (mCulling < 0) {
        std::string warning;
        mCulling = cullingSwitchedOn(std::getenv("QVR_CULLING"), warning) ? 1 : 0;
        if (!warning.empty()) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
    }
    return mCulling == 1;
}

eRasteriser cOglRenderer::rasteriser()
{
    if (mRasteriser < 0) {
        eRasteriser kind = rasteriserOf(glRendererName());
        // For measuring: leave out what a GPU's draws would, on any context.
        if (const char* forced = std::getenv("QVR_RASTERISER"); forced && std::string(forced) == "gpu") {
            kind = eRasteriser::kGpu;
        }
        mRasteriser = static_cast<int32_t>(kind);
    }
    return static_cast<eRasteriser>(mRasteriser);
}

bool cOglRenderer::leavesOutSlivers()
{
    if (mSliverCulling < 0) {
        // Only a software rasteriser gains: a GPU rejects such triangles for nothing, and the
        // projection here would only add to the frame. Multisampling tests other points than
        // the pixel centres.
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        // Every software rasteriser covers a pixel when its centre is inside, but they snap
        // window positions to different grids: llvmpipe to 1/256 pixel, SwiftShader (and any
        // other) to as coarse as 1/16, which the bound takes in full (at 1/64 a page's frames
        // changed).
        const eRasteriser kind = rasteriser();
        mCoverage.setSnapSlack(kind == eRasteriser::kMesaSoftware ? 1.0 / 64.0 : 1.0 / 16.0);
        mSliverCulling = kind != eRasteriser::kGpu && sampleBuffers == 0 ? 1 : 0;
    }
    return mSliverCulling == 1;
}

bool cOglRenderer::sliversWorthLeavingOut(const cGeometryNode& node, const cPixelGrid& grid)
{
    const auto it = mSliverSkips.find({&node, grid.width, grid.height});
    if (it == mSliverSkips.end() || it->second == 0) {
        return true;
    }
    --it->second;
    return false;
}

void cOglRenderer::rememberSlivers(const cGeometryNode& node, const cPixelGrid& grid,
                                   const std::vector<cTriangleRange>& ranges, size_t kept)
{
    const uint64_t wanted = rangeTotal(ranges, node.getTriangles().size());
    // Where nearly everything stayed (a near water plane on the screen), the projection costs
    // more than the driver saves: the next draws of that mesh at that size go without it. The
    // picture is the same either way.
    if (kept * 8 > wanted * 7) {
        mSliverSkips[{&node, grid.width, grid.height}] = kSliverSkips;
    }
}

size_t cOglRenderer::drawMovedCoveringTriangles(const cGeometryNode& node, const cVertexStage& stage,
                                                const std::vector<cTriangleRange>* ranges)
{
    const std::vector<cTriangleRange> whole = {{0, triangleCount(node)}};
    const std::vector<cTriangleRange>& wanted = ranges ? *ranges : whole;
    const cPixelGrid grid = currentPixelGrid(mProjection, mModelview);
    if (!sliversWorthLeavingOut(node, grid)) {
        return drawTriangleRanges(wanted, node.getTriangles());
    }
    mStagePlacement.slack = -1.0f;
    stage.model(node, mCurrentMaterial->getShaderState().vertexVars(), mStagePlacement);
    const size_t kept = drawKeptIndices(mCoverage.coveringIndices(node, mStagePlacement, wanted, grid));
    mTrianglesSlivers += static_cast<int64_t>(rangeTotal(wanted, node.getTriangles().size()) - kept);
    rememberSlivers(node, grid, wanted, kept);
    return kept;
}

void cOglRenderer::releaseVertexArrays(const std::vector<GLint>& enabled)
{
    glUseProgram(0);
    glDisableVertexAttribArray(kAttribVertex);
    glDepthMask(GL_TRUE);
    for (GLint location : enabled) {
        glDisableVertexAttribArray(static_cast<GLuint>(location));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void cOglRenderer::drawGeometry(cGeometryNode* node, float time, const std::vector<cTriangleRange>* ranges)
{
    if (!mCurrentMaterial || !node || node->getPositions().empty()) {
        return;
    }
    const int32_t slot = node->getVertexBufferSlot();
    // A mesh is drawn only from its buffers (one whose indices named missing vertices got none).
    if (slot < 0 || static_cast<size_t>(slot) >= mVertexBuffers.size() ||
        mVertexBuffers[static_cast<size_t>(slot)].positions == 0) {
        return;
    }
    const cVertexBufferSet& buffers = mVertexBuffers[static_cast<size_t>(slot)];
    const cPrimitiveState& primitive = mCurrentMaterial->getPrimitiveState();
    const cProgramRecord& record = *drawingProgram(programRecord(mCurrentMaterial->getShaderState().getProgramId()));
    const bool points = primitive.getPrimType() == kPrimPoints;
    uploadCameraUniforms(record, node);
    uploadBuiltIns(record, primitive.getPointSize().evaluate(getSystemWrapper().getAnimationPhase()), points);
    const std::vector<GLint> enabled = bindVertexArrays(record, buffers);
    if (points) {
        // Points are sprites, with gl_PointCoord; their size came with the program's values.
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(node->getPositions().size()));
        ++mDrawCalls;
    } else {
        drawElements(*node, primitive, time, ranges, buffers);
    }
    releaseVertexArrays(enabled);
}

void cOglRenderer::drawPostProcess(std::vector<cPostProcessStep>& chain,
                                   const std::vector<int32_t>& steps, float time)
{
    glActiveTexture(GL_TEXTURE0);
    begin2D();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int32_t index : steps) {
        if (index < 0 || static_cast<size_t>(index) >= chain.size()) {
            continue;
        }
        cPostProcessStep& step = chain[static_cast<size_t>(index)];
        const double profiled = mProfile ? profileStart() : 0.0;
        const bool intoTexture = step.target.kind == kTargetTexture;
        if (intoTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, 0);
            bindRenderTarget(step.target, GL_TEXTURE_2D);
        }
        applyMaterial(&step.material, time);
        drawQuad(0.0f, 0.0f, step.width, step.height, programRecord(step.material.getShaderState().getProgramId()));
        if (intoTexture) {
            unbindRenderTarget(step.target, GL_TEXTURE_2D);
            glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        }
        if (mProfile) {
            profileEnd(profiled,
                       "post step " + std::to_string(index) + " " +
                           (intoTexture ? std::to_string(static_cast<int>(step.width)) + "x" +
                                              std::to_string(static_cast<int>(step.height))
                                        : std::string("to screen")),
                       false, 4, 2, false);
        }
    }
    end2D();
}

} // namespace qvr
