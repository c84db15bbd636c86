// The title city scene: recursive block chains, the title view and the orbit, the blow-up.
#include "demo/titleCityScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"

#include <cmath>

namespace demo {

using namespace qvr;

// The title text gives the length of the first chain and the glyph of each of its blocks.
const std::string kTitle = assets::kShowTitle;

namespace {

// Ungrown blocks between two grown ones that are drawn anyway rather than split the draw.
constexpr uint32_t kBlockJoinGap = 8;

// The template block at centre, its texture coordinates moved to glyph column and chain position;
// its place in the growth and its index among the blocks in "place" (where the mesh declares it).
cMeshData titleBlock(const cMeshData& block, const cVec3f& centre, int32_t q, float distance, size_t index)
{
    // The copy is scaled to block size, and every vertex gets the block's centre as "displace". A
    // title character maps to column (code - 32) / kGlyphColumns, and blocks past the title use
    // column 0. The whole part of texCoord1's v becomes q + distance, the block's place in the
    // growth, and "place" stores that place with the block index.
    cMeshData copy = block;
    for (cVec3f& p : copy.positions) {
        p.scale(kTitleBlockSize);
    }
    copy.vec3["displace"].assign(copy.positions.size(), centre);
    const float columns = static_cast<float>(kGlyphColumns);
    const bool inTitle = q < static_cast<int32_t>(kTitle.size());
    const float column = inTitle ? static_cast<float>(static_cast<unsigned char>(kTitle[q]) - 32) / columns : 0.0f;
    for (std::array<float, 2>& uv : copy.vec2["texCoord1"]) {
        uv = {uv[0] / columns + column, uv[1] + static_cast<float>(q) + distance};
    }
    copy.vec2["place"].assign(copy.positions.size(), {static_cast<float>(q) + distance, static_cast<float>(index)});
    return copy;
}

// A vertical chain offers up and down plus one horizontal axis: ±z when the parent's direction has
// no z part, otherwise ±x. A horizontal chain offers ±x and ±z.
void candidateDirections(int32_t vertical, const cVec3f& direction, cVec3f out[4])
{
    if (vertical != 0) {
        out[0] = cVec3f(0, 1, 0);
        out[1] = cVec3f(0, -1, 0);
        if (direction.z == 0.0f) {
            out[2] = cVec3f(0, 0, 1);
            out[3] = cVec3f(0, 0, -1);
        } else {
            out[2] = cVec3f(1, 0, 0);
            out[3] = cVec3f(-1, 0, 0);
        }
    } else {
        out[0] = cVec3f(1, 0, 0);
        out[1] = cVec3f(-1, 0, 0);
        out[2] = cVec3f(0, 0, 1);
        out[3] = cVec3f(0, 0, -1);
    }
}

// growth runs from 0 at step 0 to 1 at step lastDistance along the path through the chain ends.
// While r = step / 22 is at most 6.5, the orbit is replaced by the title view. The camera slides
// along x at height 2500, 6 block sizes in front. It looks straight ahead up to step 22, then at a
// fixed point 20 block sizes along. At step 11, a = 9 kTitleBlockSize.
void aimTitleCamera(cTitleCityScene& s)
{
    const float c = s.clock;
    const float growth = static_cast<float>(s.step) / s.lastDistance;
    cVec3f position(5260.0f * std::sin(0.08f * c), 3560.0f * std::sin(0.08f * c) + 3290.0f,
                    5260.0f * std::cos(0.08f * c));
    cVec3f target = s.endPath.evaluate(growth).scaled(0.04f);
    const float r = static_cast<float>(s.step) / 22.0f;
    if (r <= 6.5f) {
        const float a = r * 22.0f * kTitleBlockSize - 2.0f * kTitleBlockSize;
        position = cVec3f(a, 2500.0f, 6.0f * kTitleBlockSize);
        target = r <= 1.0f ? cVec3f(a, 2500.0f, 0.0f)
                           : cVec3f(22.0f * kTitleBlockSize - 2.0f * kTitleBlockSize, 2500.0f, 0.0f);
    }
    aimCamera(demoScenegraph().getActiveCamera(), position, target);
    aimCamera(sharedObjects().reflectionCamera, position, target);
}

// The blocks' fragment stage discards every fragment of a block whose place in the growth (the
// whole part of v) is beyond the step, after shading it; such blocks are not drawn at all.
void drawGrownBlocksOnly(cTitleCityScene& s)
{
    // With no run data, all triangle ranges are cleared. The limit is step + 2. Up to
    // kBlockJoinGap ungrown blocks' worth of triangles may be joined into a range.
    if (s.blockLowest.empty()) {
        s.blocks->clearTriangleRanges();
        return;
    }
    // A fragment is kept below step + 1; one more step of margin covers any rounding of v.
    const float limit = static_cast<float>(s.step) + 2.0f;
    s.blocks->setTriangleRanges(grownRanges(s.blockLowest, s.blockTriangles, limit, kBlockJoinGap * s.blockTriangles));
}

} // namespace

cTitleCityScene& titleCityScene()
{
    return demoStateOf<cTitleCityScene>();
}

// Each chain places length blocks and then spawns three child chains from its end. Children
// alternate between vertical and horizontal and take lengths from the table. Past
// kTitleDeepestLevel, lastDistance is set to the distance reached, so it ends up holding the value
// of the last leaf built. Only the first chain starts at q = 0; children start at 1 so they do not
// repeat their parent's end block. Blocks whose centre is below y = 0 are skipped.
void buildTitleBlocks(float distance, int32_t level, int32_t vertical, const cVec3f& direction,
                      const cVec3f& start, int32_t length, bool markEnd)
{
    cTitleCityScene& s = titleCityScene();
    if (level > kTitleDeepestLevel) {
        s.lastDistance = distance;
        return;
    }
    const cMeshData block = copyMeshData(*s.blockTemplate);
    for (int32_t q = level == 0 ? 0 : 1; q <= length; ++q) {
        const cVec3f centre = start.plus(direction.scaled(static_cast<float>(q) * kTitleBlockSize));
        if (centre.y >= 0.0f) {
            // Each block adds the template's vertex count, so the vertex total divided by it gives
            // the number of blocks placed so far.
            const size_t index = block.positions.empty() ? 0 : s.blocks->getPositions().size() / block.positions.size();
            appendMesh(*s.blocks, titleBlock(block, centre, q, distance, index));
        }
    }
    const cVec3f end = start.plus(direction.scaled(static_cast<float>(length) * kTitleBlockSize));
    if (markEnd) {
        s.endPoints.push_back(end);
    }
    cVec3f candidates[4];
    candidateDirections(vertical, direction, candidates);
    // A child's growth places continue from where its parent's chain ends.
    const float childDistance = distance + static_cast<float>(length);
    const int32_t lengths[2][3] = {{14, 13, 14}, {26, 3, 6}};
    for (int32_t child = 0; child < 3; ++child) {
        const cVec3f childDirection = candidates[randomBelow(4)];
        buildTitleBlocks(childDistance, level + 1, vertical != 0 ? 0 : 1, childDirection, end,
                         lengths[vertical != 0 ? 1 : 0][child], child == 2);
    }
}

// The five attribute arrays are requested by name so that the empty node has them before blocks
// are appended. Triangle runs are measured only after every block has been added. The keys of the
// end path lie at i / n, so they start at time 0 and stay below 1. With no end points, the path
// gets no keys.
void buildTitleCityBlocks()
{
    cTitleCityScene& s = titleCityScene();
    cScenegraph& graph = demoScenegraph();
    cSpatialNode* file = loadMeshFile("Assets/ablock.QVS", "buildTitleCityBlocks");
    s.blockTemplate = findGeometry(file, "Box01", "Assets/ablock.QVS", "buildTitleCityBlocks");
    s.blockTemplate->setVisible(false);
    s.blocks = graph.createGeometryNode();
    s.blocks->getVec3Attributes()["normals"];
    s.blocks->getVec3Attributes()["tangent"];
    s.blocks->getVec3Attributes()["displace"];
    s.blocks->getVec2Attributes()["texCoord1"];
    s.blocks->getVec2Attributes()["place"];
    loadMaterial(s.blocks, "Assets/Mat/gcity.mat");
    graph.getRoot()->addChild(s.blocks);
    buildTitleBlocks(0.0f, 0, 1, cVec3f(1, 0, 0), cVec3f(0, 2500, 0), static_cast<int32_t>(kTitle.size()), false);
    s.blockTriangles = static_cast<uint32_t>(s.blockTemplate->getTriangles().size());
    s.blockLowest = lowestPerRun(*s.blocks, "texCoord1", 1, s.blockTriangles);
    markDrawOnly(*s.blocks);
    const float n = static_cast<float>(s.endPoints.size());
    for (size_t i = 0; i < s.endPoints.size(); ++i) {
        cControllerKey key;
        key.time = static_cast<float>(i) / n;
        key.value = s.endPoints[i];
        s.endPath.addKey(key);
    }
}

// The fade quad starts fully coloured and the closing picture fully clear. The reflection pass's
// exclude list is replaced with the water alone. The scene is hidden until its segment runs.
void buildTitleCityScene()
{
    cTitleCityScene& s = titleCityScene();
    s.water = loadWaterPlane(assets::kMirrorWaterMaterial, false, "buildTitleCityScene", kWaterGridStep);
    demoScenegraph().getRoot()->addChild(s.water);
    buildTitleCityBlocks();
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 1.0f);
    addOverlayQuad(s.picture38);
    setPictureId(s.picture38, assets::kClosingOverlay);
    setFragmentFloat(s.picture38, "fadeToColor", 0.0f);

    if (!makeMainCameraObjects()) {
        glowPass().exclude.clear();
    }
    if (!makeReflectionCamera(s.water, false)) {
        reflectionPass().exclude = {s.water};
    }
    hideTitleCityScene();
}

void hideTitleCityScene()
{
    cTitleCityScene& s = titleCityScene();
    setVisible({s.water, s.blocks, s.fadeQuad, s.picture38}, false);
}

// The fade clears over the first 2 s, and the picture fades in between 5 s and 7 s. The step
// advances on the first frame that takes stepTimer past 50 ms, and the excess is dropped; with 16
// ms frames, that is every fourth frame. blowTimer counts once the step passes lastDistance, and
// blowup reaches 500 after 10 s. From the step beyond lastDistance + 100 onwards, each new step
// sets blowTimer back to 0.
void updateTitleCityScene()
{
    cTitleCityScene& s = titleCityScene();
    activateMainCamera();
    setVisible({s.water, s.blocks, s.fadeQuad, s.picture38}, true);
    fadeToColorRamp(s.fadeQuad, kTitleCityStartMs, kTitleCityStartMs + 2000, 1.0f, 0.0f);
    fadeToColorRamp(s.picture38, kTitleCityStartMs + 5000, kTitleCityStartMs + 7000, 0.0f, 1.0f);
    setReflectionPass(false, {s.water});

    s.stepTimer += demoFrameTimeMs;
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.001f;
    if (s.stepTimer > 50) {
        s.step += 1;
        s.stepTimer = 0;
        if (s.lastDistance + 100.0f < static_cast<float>(s.step)) {
            s.blowTimer = 0;
        }
    }
    float blow = 0.0f;
    if (static_cast<float>(s.step) > s.lastDistance) {
        s.blowTimer += demoFrameTimeMs;
        blow = static_cast<float>(s.blowTimer) / 10000.0f;
    }
    aimTitleCamera(s);
    s.water->setVisible(true);
    // The anim value is set before the ranges are computed; both follow the same step, so the
    // drawn ranges and the discard agree.
    setFragmentFloat(s.blocks, "anim", static_cast<float>(s.step));
    drawGrownBlocksOnly(s);
    setVertexFloat(s.blocks, "blowup", blow * 500.0f);
}

} // namespace demo
