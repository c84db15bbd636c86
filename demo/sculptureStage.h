// Where the sculpture's vertex stage puts its vertices, followed on the CPU, so that a draw on a
// software rasteriser can leave out the triangles that cover no pixel centre (in the 128 x 128
// glow view its 40320 triangles make under a thousand fragments). The model of the module
// sculpture_v (content/shaders/sculpture_v.glsl), entered for it in the show's table
// (demo/stageTable.cpp): a change to the module's placing of vertices is a change to this model.
#pragma once

#include "render/vertexStages.h"

namespace demo {

//! The sculpture's stage: every vertex moved along its unit normal by 18 ripple, where ripple =
//! sin(y 0.025 + anim) cos(x 0.02 - 0.7 anim + 0.001 posOff.y) from the vertex's own x and y and
//! the material's vertex values "anim" and "posOff" (a constant). The slack stays negative when the mesh has
//! no "normals" for every vertex, either value is missing or follows a controller, or a position
//! is not a number.
void sculptureStagePositions(const qvr::cGeometryNode& sculpture, const qvr::cShaderVariables& vertexVars,
                             qvr::cStagePlacement& placement);

} // namespace demo
