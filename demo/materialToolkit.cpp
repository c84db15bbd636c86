// Material variables by name, the fade ramp and the full-screen overlay quads.
#include "demo/materialToolkit.h"

#include "demo/demoState.h"
#include "demo/sharedCameras.h"
#include "demo/timeline.h"

#include <cmath>

namespace demo {

using namespace qvr;

namespace {

// Reads and writes named shader variables on a node's material 0, and drives the "fadeToColor"
// ramp from the demo clock. It also makes full-screen overlay quads and records each of them in
// sharedObjects().overlayQuads. Each frame before drawing, leaveOutClearOverlays walks that list
// and uses isClearOverlay to tell which quads would leave the picture as it is. Those get an empty
// triangle range list, and every other quad has its ranges cleared so it draws whole.
cShaderState& shaderOf(cSpatialNode* node)
{
    return node->getMaterial().getShaderState();
}

} // namespace

void fadeToColorRamp(cSpatialNode* node, int32_t startMs, int32_t endMs, float from, float to)
{
    // Frames seldom land on endMs itself. The frame that steps over it finishes the ramp, or the
    // value of the last frame inside (up to a frame's step short of the end: a tenth of a
    // two-second fade at five frames a second) would stay until the next ramp.
    const int32_t stepMs = demoFrameTimeMs > 0 && demoFrameTimeMs < kStallMs ? demoFrameTimeMs : 0;
    // Example: endMs 10000, a 200 ms step, clock at 10150; 10150 - 200 = 9950 lies before the end,
    // so the ramp is set as at 10000. A step of 0 or at least kStallMs counts as no step, so after
    // a stall no end is stepped over.
    const bool steppedOverEnd = demoTimeMs > endMs && demoTimeMs - stepMs < endMs;
    const int32_t atMs = steppedOverEnd ? endMs : demoTimeMs;
    if (atMs < startMs || atMs > endMs) {
        return;
    }
    // fraction is 1 at startMs and 0 at endMs, so the value moves from 1 - to to 1 - from.
    const float fraction = static_cast<float>(endMs - atMs) / static_cast<float>(endMs - startMs);
    setFragmentFloat(node, "fadeToColor", 1.0f - (from + fraction * (to - from)));
}

void addOverlayQuad(cGeometryNode*& out)
{
    cScenegraph& graph = demoScenegraph();
    out = graph.createGeometryNode();
    // The corners go counter-clockwise from the bottom left, and the two triangles split the quad
    // along the diagonal from corner 1 to corner 3.
    out->getPositions() = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    out->getVec2Attributes()["tex1"] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out->getTriangles() = {{0, 1, 3}, {1, 2, 3}};
    graph.getRoot()->addChild(out);
    loadMaterial(out, "Assets/Mat/overlay1.mat");
    sharedObjects().overlayQuads.push_back(out);
}

bool isClearOverlay(const cSpatialNode* quad)
{
    const cSpatialNode::cMaterialList* materials = const_cast<cSpatialNode*>(quad)->getMaterials();
    // A quad with no material counts as not clear, so it keeps drawing.
    if (!materials || materials->empty()) {
        return false;
    }
    const cMaterial& material = materials->front();
    // Only alpha blending without depth writes qualifies, because another blend mode or a depth
    // write could change the frame even at zero alpha.
    if (material.getBlendingState().getMode() != kBlendAlpha || material.getZBufferState().getWrite()) {
        return false;
    }
    const cShaderState& shader = material.getShaderState();
    const std::vector<std::string>& modules = shader.fragmentModules();
    const auto endsWith = [](const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Only the last fragment module is checked, by its path ending, so either module in any
    // directory matches.
    if (modules.empty() || !(endsWith(modules.back(), "/overlay_f") || endsWith(modules.back(), "/tocolor_f"))) {
        return false;
    }
    const auto& floats = shader.fragmentVars().floats;
    const auto fade = floats.find("fadeToColor");
    // A fadeToColor driven by a controller (index 0 or above) never counts as clear; only a
    // constant at or below 0 does.
    return fade != floats.end() && fade->second.getControllerIndex() < 0 && fade->second.getConstant() <= 0.0f;
}

void leaveOutClearOverlays()
{
    for (cGeometryNode* quad : sharedObjects().overlayQuads) {
        if (isClearOverlay(quad)) {
            // An empty range list draws nothing, while clearing the ranges returns the quad to
            // drawing every triangle.
            quad->setTriangleRanges({});
        } else {
            quad->clearTriangleRanges();
        }
    }
}

void setFragmentFloat(cSpatialNode* node, const std::string& name, float value)
{
    shaderOf(node).fragmentVars().floats[name].setValue(value);
}

void setVertexFloat(cSpatialNode* node, const std::string& name, float value)
{
    shaderOf(node).vertexVars().floats[name].setValue(value);
}

void setVertexVec3(cSpatialNode* node, const std::string& name, const cVec3f& value)
{
    shaderOf(node).vertexVars().vec3s[name].setValue(value.x, value.y, value.z);
}

bool uploadedVertexFloat(const cShaderVariables& vertexVars, const std::string& name, float& value)
{
    const auto it = vertexVars.floats.find(name);
    if (it == vertexVars.floats.end()) {
        return false;
    }
    value = it->second.evaluate(0.0f);
    return true;
}

void loadMaterial(cSpatialNode* node, const std::string& path)
{
    node->getMaterial().load(path, false);
}

void setPictureId(cSpatialNode* node, int32_t id)
{
    node->getMaterial().getTextureState(0).setTextureId(id);
}

} // namespace demo
