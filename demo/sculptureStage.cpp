// The sculpture's vertex stage on the CPU.
#include "demo/sculptureStage.h"

#include "demo/materialToolkit.h"

#include <algorithm>
#include <cmath>

namespace demo {

using namespace qvr;

namespace {

// How far the stage's sine or cosine may be from the CPU's at an argument of magnitude a: far
// above any single-precision implementation's error, growing with the argument's own rounding.
float waveError(float a)
{
    return 1e-3f + 1e-6f * a;
}
// How far the stage's unit normal may be from the CPU's, relative to its length: its reciprocal
// square root may be an estimate refined once.
constexpr float kNormalError = 1e-3f;
// Relative rounding of the few products and sums that place a vertex.
constexpr float kPlaceRounding = 1e-6f;
constexpr float kRippleReach = 18.0f;

} // namespace

void sculptureStagePositions(const cGeometryNode& sculpture, const cShaderVariables& vertexVars,
                             cStagePlacement& placement)
{
    placement.slack = -1.0f;
    const cVec3Array& rest = sculpture.getPositions();
    const auto normalsIt = sculpture.getVec3Attributes().find("normals");
    const auto offsetIt = vertexVars.vec3s.find("posOff");
    float anim = 0.0f;
    if (normalsIt == sculpture.getVec3Attributes().end() || normalsIt->second.size() != rest.size() ||
        !uploadedVertexFloat(vertexVars, "anim", anim) || offsetIt == vertexVars.vec3s.end() ||
        offsetIt->second.refersToController() || offsetIt->second.isLinked()) {
        return;
    }
    const float offset = offsetIt->second.getConstant().y;
    const cVec3Array& normals = normalsIt->second;

    cVec3Array& positions = placement.positions;
    positions.resize(rest.size());
    float reach = 0.0f;
    float argument = 0.0f;
    float shortest = 1.0f;
    for (size_t i = 0; i < rest.size(); ++i) {
        const cVec3f& v = rest[i];
        const cVec3f& n = normals[i];
        const float first = v.y * 0.025f + anim;
        const float second = v.x * 0.02f - anim * 0.7f + offset * 0.001f;
        const float ripple = std::sin(first) * std::cos(second);
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        const float move = ripple * kRippleReach / length;
        shortest = std::min(shortest, length);
        cVec3f& p = positions[i];
        p.x = v.x + n.x * move;
        p.y = v.y + n.y * move;
        p.z = v.z + n.z * move;
        reach = std::max(reach, std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
        argument = std::max(argument, std::max(std::fabs(first), std::fabs(second)));
    }
    // A normal of no length has no direction on either side.
    if (!std::isfinite(reach) || !std::isfinite(argument) || !(shortest > 0.0f)) {
        return;
    }
    placement.reach = reach;
    // The ripple is a product of two factors of magnitude at most 1: off by at most the sum of
    // their errors; the unit normal adds its own.
    placement.slack =
        kRippleReach * (2.0f * waveError(argument) + kNormalError) + kPlaceRounding * (reach + kRippleReach);
}

} // namespace demo
