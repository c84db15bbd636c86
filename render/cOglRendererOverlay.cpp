// The OpenGL renderer's 2D overlay: fonts, the loading page, overlay items, the message console,
// and the key markers of a track node being edited.
#include "render/cOglRenderer.h"

#include "core/cSystemWrapper.h"
#include "render/glslTranslate.h"
#include "scene/cTrackNode.h"

namespace qvr {

namespace {

// Draws the renderer's 2D overlay and the key markers of a track being edited. initOverlay loads
// the fonts and registers the time value. When page kLoadingPage has a first item, it shows that
// page before preparing the other item materials. drawOverlay then draws the current page each
// frame between begin2D and end2D, passing each item through drawOverlayItem and drawing the
// message console on top when it is visible. Image items and the track editor's lines save the
// colour and stage texturing they change and put them back afterwards. drawTrackEditor also
// rebuilds a track surface's vertex buffers when drawEditor reports it regenerated, keeping the
// surface's slot in mVertexBuffers.
constexpr size_t kLoadingPage = 5;

} // namespace

cOglRenderer::~cOglRenderer()
{
    // Clears the registration only while it still points at this renderer's own time value, so a
    // registration made since by another owner stays.
    if (findValue("timeUpdate") == &mTimeValue) {
        registerValue("timeUpdate", nullptr);
    }
}

cSystemWrapper& cOglRenderer::system()
{
    // Falls back to the global wrapper when no system was given to this renderer.
    return mSystem ? *mSystem : getSystemWrapper();
}

void cOglRenderer::initOverlay(cScenegraph& scenegraph)
{
    loadFontCollection(mFonts, "Assets/Fonts/fontCollection.txt");
    registerValue("timeUpdate", &mTimeValue);
    cOverlay& overlay = scenegraph.getOverlay();
    // The loading page needs its first item; without it there is nothing to show meanwhile.
    if (overlay.pages.size() > kLoadingPage && !overlay.pages[kLoadingPage].empty() &&
        overlay.pages[kLoadingPage][0]) {
        // Drawn before the materials below are prepared, so the loading page is already on screen
        // while that work runs.
        drawLoadingPage(scenegraph);
    }
    for (cOverlayPage& page : overlay.pages) {
        for (size_t i = 0; i < page.size(); ++i) {
            cOverlayItem* item = page[i].get();
            // Only items whose prepareMarker is not -1 and that have a material are prepared here;
            // image items not prepared here prepare theirs on their first draw.
            if (i != kLoadingPage && item && item->prepareMarker != -1 && item->material) {
                prepareMaterial(*item->material, nullptr);
            }
        }
    }
}

void cOglRenderer::drawLoadingPage(cScenegraph& scenegraph)
{
    // The caller has already checked that page kLoadingPage exists and that its first item is
    // non-null.
    cOverlay& overlay = scenegraph.getOverlay();
    if (cMaterial* material = overlay.pages[kLoadingPage][0]->material) {
        prepareMaterial(*material, nullptr);
    }
    // Making it the current page is what lets drawOverlay below draw it.
    overlay.currentPage = static_cast<int32_t>(kLoadingPage);
    system().present();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawOverlay(scenegraph);
    system().present();
}

void cOglRenderer::drawOverlay(cScenegraph& scenegraph)
{
    cOverlayPage* page = scenegraph.getOverlay().current();
    if (!page) {
        return;
    }
    begin2D();
    if (!page->empty()) {
        // Items without a material of their own are drawn untextured.
        glUseProgram(0);
        mStageTexture = eStageTexture::kNone;
    }
    // The blink clock takes one time reading for the whole pass, and endPass closes that pass once
    // every item has been asked.
    mBlinkClock.beginPass(system().getTimeMs());
    for (const std::unique_ptr<cOverlayItem>& item : *page) {
        if (item) {
            drawOverlayItem(*item);
        }
    }
    mBlinkClock.endPass();
    if (mConsoleVisible) {
        setCurrentColor(1.0f, 0.4f, 0.4f, 1.0f);
        for (int i = 9; i >= 0; --i) {
            overlayText(&mConsole.font, 10.0f, 200.0f + 14.0f * static_cast<float>(i),
                        mConsole.lines[static_cast<size_t>(i)]);
        }
    }
    end2D();
}

void cOglRenderer::drawOverlayItem(cOverlayItem& item)
{
    const bool blinkVisible = mBlinkClock.visible(item);
    // A hidden blink phase or a failing overlay condition skips the item entirely, colour setting
    // included.
    if (!blinkVisible || !overlayConditionHolds(item, std::string())) {
        return;
    }
    setCurrentColor(item.colour.x, item.colour.y, item.colour.z, 1.0f);
    if (item.kind == kOverlayText && item.value) {
        // A negative fontIndex, or one past the loaded fonts, draws nothing instead of indexing
        // outside mFonts.
        if (item.fontIndex >= 0 && static_cast<size_t>(item.fontIndex) < mFonts.size()) {
            overlayText(mFonts[static_cast<size_t>(item.fontIndex)].get(), item.x, item.y,
                        overlayValueText(*item.value));
        }
    } else if (item.kind == kOverlayImage) {
        drawOverlayImage(item);
    } else if (item.kind == kOverlayBar && item.value) {
        // The background quad spans the full width, then the fill quad covers it from the same
        // left edge: width 100 and fill 40 draw the colour from x to x+40.
        const float fill = overlayBarFill(item);
        setCurrentColor(item.background.x, item.background.y, item.background.z, 1.0f);
        overlayQuad(item.x, item.y, item.x + item.width, item.y + item.height);
        setCurrentColor(item.colour.x, item.colour.y, item.colour.z, 1.0f);
        overlayQuad(item.x, item.y, item.x + fill, item.y + item.height);
    }
}

void cOglRenderer::drawOverlayImage(cOverlayItem& item)
{
    // applyMaterial may change enables, colour and texturing, so all three are saved here and put
    // back after the quad.
    const std::array<GLboolean, 3> enables = saveEnables();
    const std::array<float, 4> colour = mCurrentColor;
    const eStageTexture texturing = mStageTexture;
    if (item.material) {
        // Prepared lazily, once per item, on its first draw.
        if (!item.materialPrepared) {
            prepareMaterial(*item.material, nullptr);
            item.materialPrepared = true;
        }
        applyMaterial(item.material, 0.0f);
    }
    // Without a material the quad is drawn with no program record.
    const cProgramRecord* record =
        item.material ? programRecord(item.material->getShaderState().getProgramId()) : nullptr;
    drawQuad(item.x, item.y, item.x + item.width, item.y + item.height, record, 0.0f, 1.0f, 1.0f, 0.0f);
    restoreEnables(enables);
    mCurrentColor = colour;
    mStageTexture = texturing;
    glUseProgram(0);
}

void cOglRenderer::overlayText(const cFontOGL* font, float x, float y, const std::string& text)
{
    drawTextFromBuffers(font, x, y, text);
}

void cOglRenderer::overlayQuad(float x0, float y0, float x1, float y1)
{
    // Draws with no program record and leaves no program bound afterwards.
    drawQuad(x0, y0, x1, y1, nullptr);
    glUseProgram(0);
}

void cOglRenderer::drawTrackEditor(cTrackNode* track)
{
    std::vector<cVec3f> markers;
    const bool regenerated = track->drawEditor(markers);
    // A white upright line through each key.
    std::vector<float> lines;
    lines.reserve(markers.size() * 6);
    for (const cVec3f& m : markers) {
        // Two vertices per key, markerSize below and above it: a key at y 2 with markerSize 0.5
        // gives a line from 1.5 to 2.5.
        lines.insert(lines.end(), {m.x, m.y - track->markerSize, m.z, m.x, m.y + track->markerSize, m.z});
    }
    if (!lines.empty()) {
        const std::array<float, 4> colour = mCurrentColor;
        const eStageTexture texturing = mStageTexture;
        setCurrentColor(1.0f, 1.0f, 1.0f, 1.0f);
        mStageTexture = eStageTexture::kNone;
        const cProgramRecord& record = *drawingProgram(nullptr);
        uploadBuiltIns(record, 1.0f, false);
        // The returned offset is passed as the attribute pointer, an offset into the streamed
        // buffer rather than a client pointer.
        const GLintptr at = streamVertices(lines.data(), lines.size() * sizeof(float));
        glEnableVertexAttribArray(kAttribVertex);
        glVertexAttribPointer(kAttribVertex, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(at));
        // Three floats per vertex: 4 keys give 24 floats, 8 vertices and 4 lines.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() / 3));
        glDisableVertexAttribArray(kAttribVertex);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
        mCurrentColor = colour;
        mStageTexture = texturing;
    }
    // Only a regenerated track that has a surface gets its vertex buffers rebuilt.
    if (regenerated && track->getSurface()) {
        refreshVertexBuffers(track->getSurface());
    }
}

void cOglRenderer::refreshVertexBuffers(cGeometryNode* node)
{
    cSpatialNode::cMaterialList* materials = node->getEffectiveMaterials();
    // With no effective materials the buffers are built for a default primitive state.
    const cPrimitiveState state = materials && !materials->empty() ? (*materials)[0].getPrimitiveState()
                                                                   : cPrimitiveState();
    const int32_t slot = node->getVertexBufferSlot();
    releaseVertexBuffers(node, state);
    createVertexBuffers(state, node);
    // The slot is read again after creation, since creating may set a different one.
    const int32_t created = node->getVertexBufferSlot();
    // The new set goes back into the old slot, so repeated drags do not grow the table.
    if (slot >= 0 && created >= 0 && created != slot &&
        static_cast<size_t>(created) + 1 == mVertexBuffers.size()) {
        // Example: old slot 3 and a table of 8 grown to 9, with the new set at 8; the new set
        // moves into slot 3 and the table is back to 8.
        mVertexBuffers[static_cast<size_t>(slot)] = mVertexBuffers.back();
        mVertexBuffers.pop_back();
        node->setVertexBufferSlot(slot);
    }
}

} // namespace qvr
