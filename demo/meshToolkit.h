// Mesh data sets and their appending, and checked loading of the mesh files the scenes build
// from: the water plane, block fields of one block file.
#pragma once

#include "scene/cGeometryNode.h"
#include "scene/cScenegraph.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace demo {

//! One mesh as plain data: triangles, positions and the named attributes by component count.
struct cMeshData {
    std::vector<qvr::cTriangle> triangles;
    qvr::cVec3Array positions;
    std::map<std::string, qvr::cVec2Array> vec2;
    std::map<std::string, qvr::cVec3Array> vec3;
    std::map<std::string, qvr::cVec4Array> vec4;
};

//! A copy of a geometry node's mesh.
cMeshData copyMeshData(const qvr::cGeometryNode& node);
//! Appends source to destination: the values of every source attribute whose name the
//! destination's table of that component count already holds (others are skipped), then the
//! positions, then the triangles with their indices moved past the destination's old vertices.
void appendMesh(qvr::cGeometryNode& destination, const cMeshData& source);
//! The lowest value of one component of a two-component attribute over each run of perRun
//! triangles (entry i covers triangles [i * perRun, (i + 1) * perRun)). Empty when the mesh lacks
//! the attribute, its triangles are not whole runs or one of them indexes past the attribute.
std::vector<float> lowestPerRun(const qvr::cGeometryNode& mesh, const std::string& attribute, size_t component,
                                uint32_t perRun);
//! What to draw of a mesh whose fragment stage discards everything whose growth value lies beyond
//! a limit: the runs (perRun triangles each, lowest values as lowestPerRun gives them) whose lowest
//! value is at most limit, in order, as triangle ranges. Ranges at most joinGap triangles apart are
//! drawn as one: a few triangles that discard every fragment cost less than another draw.
std::vector<qvr::cTriangleRange> grownRanges(const std::vector<float>& lowest, uint32_t perRun, float limit,
                                             uint32_t joinGap);

//! A unit vector perpendicular to v, built from v's two larger components.
qvr::cVec3f perpendicularOf(const qvr::cVec3f& v);

//! Multiplies the scale on all axes and marks the transform dirty.
void scaleBy(qvr::cSpatialNode* node, float factor);

//! Marks every attribute array of a finished mesh but those in keep as read by the renderer only:
//! the mesh lets go of them once it is uploaded.
void markDrawOnly(qvr::cGeometryNode& mesh, const std::vector<std::string>& keep = {});

//! A text mesh file loaded under the root; a file the loader rejects ends the run through the
//! fatal-error path, naming operation and file.
qvr::cSpatialNode* loadMeshFile(const std::string& path, const char* operation);
//! The geometry node of that name under top; a missing one (or one of another kind) is fatal.
qvr::cGeometryNode* findGeometry(qvr::cSpatialNode* top, const std::string& name,
                                 const std::string& path, const char* operation);
//! The grid step of the water under the extrusion and the title city: 17 x 17 quads instead of
//! 255 x 255, a hundredth of the triangles in every view. The plane is flat and its stages are
//! affine in the position except for the fog, so the picture changes by rounding and by the fog's
//! interpolation across the larger quads: single pixels where blocks and tubes meet the water.
//! The other scenes' water keeps every line: on a coarser grid their reflections and ripples
//! change visibly (the snake's and the ice tree's planes are also scaled up 40 times).
constexpr int32_t kWaterGridStep = 15;
//! A copy of "wplane.QVS" under the root with a water material; scaled by 40 when asked. The
//! file is read once: later planes are made from a copy of that first reading, as read. With a
//! gridStep above 1 the plane is drawn as a coarser grid over the same vertices (see coarsenGrid).
qvr::cSpatialNode* loadWaterPlane(const std::string& material, bool scaled, const char* operation,
                                  int32_t gridStep = 1);
//! Redraws a square grid mesh (n x n vertices in rows, each quad split from its first corner to
//! the opposite one, as "wplane.QVS" is) as quads of step x step cells over the same vertices,
//! split the same way. Returns false and changes nothing when the mesh is not such a grid or
//! step does not divide its cells.
bool coarsenGrid(qvr::cGeometryNode& mesh, int32_t step);
//! Lets go of the copy of the first water plane's reading (the next one reads the file again).
void forgetWaterPlaneCopy();

//! The "displace" value of block i of a block field.
using cBlockPlacement = std::function<std::array<float, 2>(int32_t)>;
//! A geometry node under the root holding count copies of the "Box01" template of the block file
//! path (loaded under the root and left visible), block i displaced by place(i) on all its
//! vertices, with the material loaded. blockTemplate receives the template node.
qvr::cGeometryNode* buildBlockField(const std::string& path, int32_t count,
                                    const std::string& material, qvr::cGeometryNode*& blockTemplate,
                                    const cBlockPlacement& place);

} // namespace demo
