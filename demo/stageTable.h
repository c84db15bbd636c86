// The show's table of vertex modules: which leave every vertex where the node and camera
// matrices put it, which lift vertices by a known amount, and which the CPU follows with a model.
// The renderer leaves triangles out of a draw only as this table allows.
#pragma once

#include "render/vertexStages.h"

namespace demo {

//! The table for the modules in the run directory's Assets/Shaders/.
const qvr::cVertexStageTable& vertexStageTable();

} // namespace demo
