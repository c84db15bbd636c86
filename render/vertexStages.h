// What the vertex modules do to a mesh's vertices, as far as leaving triangles out of a draw goes.
//
// A draw may leave out runs of triangles outside the view and, on a software rasteriser,
// triangles that cover no pixel centre; both are sound only when the CPU knows where the vertex
// stage puts every vertex. That is a property of the vertex module bound for the draw, not of
// the mesh, so it is kept in one table keyed by module name: the modules that leave every vertex
// where the node and camera matrices put it, those that lift vertices by at most a known amount,
// and those whose moves a CPU model follows. A draw whose module is not in the table is drawn
// whole.
#pragma once

#include "scene/cGeometryNode.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qvr {

//! Where a mesh's vertex stage puts its vertices for one draw.
struct cStagePlacement {
    //! One per vertex, in the mesh's own units, before the node and camera matrices.
    cVec3Array positions;
    //! The largest magnitude of any coordinate of them.
    float reach = 0.0f;
    //! How far the stage's own single-precision result may lie from them in any coordinate;
    //! negative when it cannot be told this time.
    float slack = -1.0f;
};
//! Fills the placement for a stage whose moves the CPU can follow, from the vertex values of the
//! material the mesh is drawn with.
using cStagePositions =
    std::function<void(const cGeometryNode& mesh, const cShaderVariables& vertexVars, cStagePlacement& placement)>;

//! What one vertex module does to the vertices.
struct cVertexStage {
    //! How far it may move a vertex, in any coordinate of the mesh's own units, from where the
    //! node and camera matrices put it: 0 for a still stage; infinite when only model can tell.
    float reach = 0.0f;
    //! Where it puts them, for a stage the CPU follows; empty otherwise.
    cStagePositions model;

    bool isStill() const { return reach == 0.0f && !model; }
};

class cVertexStageTable {
public:
    //! A module that only lends functions to the stage's main module and moves no vertex itself
    //! (its functions project the eye position they are given and nothing else).
    cVertexStageTable& library(const std::string& module);
    //! A module that leaves every vertex where the node and camera matrices put it.
    cVertexStageTable& still(const std::string& module);
    //! A module that moves a vertex by at most reach (finite, above 0) in any coordinate.
    cVertexStageTable& lifting(const std::string& module, float reach);
    //! A module whose moves the model follows on the CPU.
    cVertexStageTable& modelled(const std::string& module, cStagePositions model);

    //! The stage a program of these vertex modules (in the order they are joined) runs: that of
    //! its one module that is not a library, when the table knows every module of the list.
    //! Null for an unknown module, or none or more than one main module. An empty list is the
    //! fixed-function stage (or the renderer's built-in one, ftransform()): still.
    const cVertexStage* find(const std::vector<std::string>& modules) const;

private:
    std::map<std::string, cVertexStage> mStages;
    std::vector<std::string> mLibraries;
};

//! Whether the QVR_CULLING value leaves the culling on: unset, empty, "on" or "1" do, "off" or
//! "0" do not. Any other value leaves it on, with warning set to a line saying so.
bool cullingSwitchedOn(const char* value, std::string& warning);

} // namespace qvr
