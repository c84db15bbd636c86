// The snake's vertex stage on the CPU.
#include "demo/snakeStage.h"

#include "demo/materialToolkit.h"

#include <algorithm>
#include <cmath>

namespace demo {

using namespace qvr;

namespace {

// How far the stage's sine and cosine may be from the CPU's, their arguments' rounding included
// (the arguments stay below 40): far above any single-precision implementation's error.
constexpr float kWaveError = 1e-3f;
// Relative rounding of the few products and sums that place a vertex.
constexpr float kPlaceRounding = 1e-6f;

} // namespace

void snakeStagePositions(const cGeometryNode& snake, const cShaderVariables& vertexVars, cStagePlacement& placement)
{
    placement.slack = -1.0f;
    const cVec3Array& corners = snake.getPositions();
    const auto displaceIt = snake.getVec2Attributes().find("displace");
    float fromSeed = 0.0f;
    float toSeed = 0.0f;
    float seedT = 0.0f;
    if (displaceIt == snake.getVec2Attributes().end() || displaceIt->second.size() != corners.size() ||
        !uploadedVertexFloat(vertexVars, "fromSeed", fromSeed) || !uploadedVertexFloat(vertexVars, "toSeed", toSeed) ||
        !uploadedVertexFloat(vertexVars, "seedT", seedT)) {
        return;
    }
    const cVec2Array& displace = displaceIt->second;
    const float t = std::clamp(seedT, 0.0f, 1.0f);
    const float seed = fromSeed * (1.0f - t) + toSeed * t;

    cVec3Array& positions = placement.positions;
    positions.resize(corners.size());
    float reach = 0.0f;
    float height = 0.0f;
    float w = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const std::array<float, 2>& d = displace[i];
        // A block's vertices share their displacement: its wave is worked out once.
        if (i == 0 || d != displace[i - 1]) {
            w = std::sin(d[1] * 0.021f + seed * 3.0f) * std::cos(d[0] * 0.029f - seed);
        }
        const float lift = std::max(w, 0.0f);
        const cVec3f& c = corners[i];
        cVec3f& p = positions[i];
        p.x = c.x * 8.0f + d[0];
        p.y = c.y * (8.0f + 60.0f * lift) + 80.0f * w;
        p.z = c.z * 8.0f + d[1];
        reach = std::max(reach, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
        height = std::max(height, std::fabs(c.y));
    }
    if (!std::isfinite(reach)) {
        return;
    }
    placement.reach = reach;
    // w off by e moves a vertex up or down by at most (60 |corner y| + 80) e.
    placement.slack = (60.0f * height + 80.0f) * kWaveError + kPlaceRounding * (reach + 80.0f);
}

std::vector<uint32_t> sharedCornerAliases(const cGeometryNode& field)
{
    const cVec3Array& corners = field.getPositions();
    const auto displaceIt = field.getVec2Attributes().find("displace");
    if (displaceIt == field.getVec2Attributes().end() || displaceIt->second.size() != corners.size()) {
        return {};
    }
    const cVec2Array& displace = displaceIt->second;
    std::vector<uint32_t> aliases(corners.size());
    uint32_t runStart = 0;
    for (uint32_t i = 0; i < aliases.size(); ++i) {
        if (i > 0 && displace[i] != displace[i - 1]) {
            runStart = i;
        }
        aliases[i] = i;
        for (uint32_t j = runStart; j < i; ++j) {
            const cVec3f& a = corners[j];
            const cVec3f& b = corners[i];
            if (aliases[j] == j && a.x == b.x && a.y == b.y && a.z == b.z) {
                aliases[i] = j;
                break;
            }
        }
    }
    return aliases;
}

} // namespace demo
