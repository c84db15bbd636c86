// The show's vertex modules, as the renderer's culling needs to know them. A module that is not
// listed is drawn whole: add one here only after reading its main(), and give a module that
// moves vertices a model (or a bound) that follows it, with a comment in the module naming it.
#include "demo/stageTable.h"

#include "demo/sculptureStage.h"
#include "demo/snakeStage.h"

namespace demo {

namespace {

std::string shader(const char* name)
{
    return std::string("Assets/Shaders/") + name;
}

qvr::cVertexStageTable buildTable()
{
    qvr::cVertexStageTable table;
    // finishVertex only projects the eye position it is given.
    table.library(shader("lib_v"));
    // gl_ModelViewMatrix * gl_Vertex, then finishVertex: every vertex where the matrices put it.
    table.still(shader("water_v"));
    table.still(shader("corridor_v"));
    table.still(shader("tube_v"));
    table.still(shader("letter_v"));
    // Lifts a vertex by 0.8 times a pulse between 0 and 1.
    table.lifting(shader("splash_v"), 0.8f);
    table.modelled(shader("snake_v"), snakeStagePositions);
    table.modelled(shader("sculpture_v"), sculptureStagePositions);
    return table;
}

} // namespace

const qvr::cVertexStageTable& vertexStageTable()
{
    static const qvr::cVertexStageTable table = buildTable();
    return table;
}

} // namespace demo
