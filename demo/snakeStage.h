// Where the snake's vertex stage puts its blocks, followed on the CPU, so that a draw on a software
// rasteriser can leave out the block faces that cover no pixel centre (in the 128 x 128 glow view
// most of the 5000 blocks are smaller than a pixel). The model of the module snake_v
// (content/shaders/snake_v.glsl), entered for it in the show's table (demo/stageTable.cpp): a
// change to the module's placing of vertices is a change to this model.
#pragma once

#include "render/vertexStages.h"

namespace demo {

//! The snake's stage: every block is its "Box01" corner scaled by 8 (its height by 8 + 60 lift),
//! moved by its "displace" over the ground and lifted by 80 w, where w = sin(displace.y 0.021 +
//! 3 seed) cos(displace.x 0.029 - seed), lift = max(w, 0) and seed = mix(fromSeed, toSeed,
//! clamp(seedT, 0, 1)) from the material's vertex floats. The slack stays negative when the mesh
//! has no "displace" for every vertex or a seed was never set.
void snakeStagePositions(const qvr::cGeometryNode& snake, const qvr::cShaderVariables& vertexVars,
                         qvr::cStagePlacement& placement);
//! Per vertex, the first vertex of its run of equal "displace" values with the same corner: the
//! stage puts both at the same place. Empty without "displace" for every vertex.
std::vector<uint32_t> sharedCornerAliases(const qvr::cGeometryNode& field);

} // namespace demo
