// Mesh data, its appending, and checked loading of the mesh files the scenes build from.
#include "demo/meshToolkit.h"

#include "core/fatalError.h"
#include "demo/demoState.h"
#include "demo/materialToolkit.h"
#include "scene/sceneFileWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace demo {

using namespace qvr;

namespace {

// Holds the mesh helpers the scenes build from: copying a geometry node into plain cMeshData,
// appending such data to a node, and per-run lowest values with the triangle ranges a growth limit
// leaves drawable. Loading is checked, so a missing file or node goes through reportFatalError.
// loadWaterPlane reads "wplane.QVS" once and keeps it in binary scene form in demo state. Later
// planes are read back from that copy until forgetWaterPlaneCopy empties it. buildBlockField ties
// these together: it loads a block file, copies its "Box01" mesh and appends one displaced copy
// per block into a single field node.
template <typename Table>
void appendDeclared(Table& destination, const Table& source)
{
    for (const auto& [name, values] : source) {
        // Only names the destination already declares receive values, so declaring attributes
        // before appending decides which ones a merged mesh keeps.
        auto it = destination.find(name);
        if (it != destination.end()) {
            it->second.insert(it->second.end(), values.begin(), values.end());
        }
    }
}

// The water plane as the first scene read it, in the binary scene form. Five scenes float on
// the same plane, and its text is the largest the show reads.
struct cWaterPlaneCopy {
    std::string binary;
};

} // namespace

cMeshData copyMeshData(const cGeometryNode& node)
{
    cMeshData data;
    data.triangles = node.getTriangles();
    data.positions = node.getPositions();
    data.vec2 = node.getVec2Attributes();
    data.vec3 = node.getVec3Attributes();
    data.vec4 = node.getVec4Attributes();
    return data;
}

void appendMesh(cGeometryNode& destination, const cMeshData& source)
{
    // base is taken before any vertex is appended: with 24 vertices already present, a source
    // triangle (0, 1, 2) becomes (24, 25, 26).
    const uint32_t base = static_cast<uint32_t>(destination.getPositions().size());
    appendDeclared(destination.getVec2Attributes(), source.vec2);
    appendDeclared(destination.getVec3Attributes(), source.vec3);
    appendDeclared(destination.getVec4Attributes(), source.vec4);
    cVec3Array& positions = destination.getPositions();
    positions.insert(positions.end(), source.positions.begin(), source.positions.end());
    // No reserve of the exact new size here: a field appended block by block would copy all its
    // triangles again for every block.
    std::vector<cTriangle>& triangles = destination.getTriangles();
    for (const cTriangle& t : source.triangles) {
        triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
    }
}

std::vector<float> lowestPerRun(const cGeometryNode& mesh, const std::string& attribute, size_t component,
                                uint32_t perRun)
{
    const auto values = mesh.getVec2Attributes().find(attribute);
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    // A two-component attribute has only components 0 and 1. An empty result is what callers take
    // to mean a mesh not laid out as whole runs.
    if (values == mesh.getVec2Attributes().end() || component > 1 || perRun == 0 || triangles.size() % perRun != 0) {
        return {};
    }
    // Entries start at infinity so the first vertex of each run always lowers them.
    std::vector<float> lowest(triangles.size() / perRun, std::numeric_limits<float>::infinity());
    for (size_t t = 0; t < triangles.size(); ++t) {
        for (uint32_t index : triangles[t]) {
            if (index >= values->second.size()) {
                return {};
            }
            // Triangle t belongs to run t / perRun: with 28 triangles a run, triangle 30 falls in
            // run 1.
            lowest[t / perRun] = std::min(lowest[t / perRun], values->second[index][component]);
        }
    }
    return lowest;
}

std::vector<cTriangleRange> grownRanges(const std::vector<float>& lowest, uint32_t perRun, float limit,
                                        uint32_t joinGap)
{
    std::vector<cTriangleRange> ranges;
    for (size_t run = 0; run < lowest.size(); ++run) {
        // Written as a negated comparison so that a NaN lowest value is skipped as well.
        if (!(lowest[run] <= limit)) {
            continue;
        }
        const uint32_t first = static_cast<uint32_t>(run) * perRun;
        // Runs come in rising order, so first never lies before the end of the last range and the
        // subtraction cannot wrap. Example with perRun 28 and joinGap 56: range {0, 28} is
        // followed by run 2 at 56, a gap of 28, giving {0, 84}.
        if (!ranges.empty() && first - (ranges.back().first + ranges.back().count) <= joinGap) {
            ranges.back().count = first + perRun - ranges.back().first;
        } else {
            ranges.push_back({first, perRun});
        }
    }
    return ranges;
}

cVec3f perpendicularOf(const cVec3f& v)
{
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    cVec3f r;
    // Zeroes the component of smallest magnitude and swaps the other two with one sign flipped, so
    // the dot product with v is zero. For v = (1, 2, 3), x is smallest and r = (0, -3, 2) before
    // normalising.
    if (ax < ay && ax < az) {
        r = cVec3f(0.0f, -v.z, v.y);
    } else if (ay <= ax && ay < az) {
        r = cVec3f(-v.z, 0.0f, v.x);
    } else {
        r = cVec3f(-v.y, v.x, 0.0f);
    }
    r.normalize();
    return r;
}

void scaleBy(cSpatialNode* node, float factor)
{
    node->scale.scale(factor);
    node->markDirty();
}

cSpatialNode* loadMeshFile(const std::string& path, const char* operation)
{
    cSpatialNode* top = demoScenegraph().loadScene(path, false, nullptr);
    if (!top) {
        reportFatalError(std::string("Crash in: ") + operation + " : could not load " + path);
    }
    return top;
}

cGeometryNode* findGeometry(cSpatialNode* top, const std::string& name, const std::string& path,
                            const char* operation)
{
    cSpatialNode* node = top->findByName(name);
    // The static_cast below relies on this check of the node type.
    if (!node || node->getType() != kNodeGeometry) {
        reportFatalError(std::string("Crash in: ") + operation + " : " + path +
                         " has no mesh node named \"" + name + "\"");
    }
    return static_cast<cGeometryNode*>(node);
}

bool coarsenGrid(cGeometryNode& mesh, int32_t step)
{
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    const size_t vertices = mesh.getPositions().size();
    // The side is the rounded square root, and the exact-square check rejects other counts: 65536
    // vertices give 256 a side.
    const auto side = static_cast<uint32_t>(std::lround(std::sqrt(static_cast<double>(vertices))));
    if (step < 1 || side < 2 || size_t{side} * side != vertices) {
        return false;
    }
    const uint32_t cells = side - 1;
    // Example: 256 vertices a side make 255 cells, and step 15 leaves 17 coarse cells a side, 578
    // triangles instead of 130050.
    if (cells % static_cast<uint32_t>(step) != 0 || triangles.size() != size_t{2} * cells * cells) {
        return false;
    }
    // Cell (row, column) from vertex v: (v, v + side + 1) is its diagonal.
    auto quad = [side](uint32_t v, uint32_t across, uint32_t down) {
        return std::array<cTriangle, 2>{cTriangle{v, v + down * side, v + down * side + across},
                                        cTriangle{v, v + down * side + across, v + across}};
    };
    for (uint32_t row = 0; row < cells; ++row) {
        for (uint32_t column = 0; column < cells; ++column) {
            const auto cell = quad(row * side + column, 1, 1);
            const size_t at = (size_t{row} * cells + column) * 2;
            // Every fine triangle must match the expected split in order. The mesh is replaced
            // only after this whole check, so a mismatch leaves it untouched.
            if (triangles[at] != cell[0] || triangles[at + 1] != cell[1]) {
                return false;
            }
        }
    }
    const auto s = static_cast<uint32_t>(step);
    std::vector<cTriangle> coarse;
    coarse.reserve(size_t{2} * (cells / s) * (cells / s));
    for (uint32_t row = 0; row < cells; row += s) {
        for (uint32_t column = 0; column < cells; column += s) {
            // Coarse corners land on every step-th vertex of each row and column; the vertices
            // between them stay in the mesh but are no longer indexed.
            const auto cell = quad(row * side + column, s, s);
            coarse.insert(coarse.end(), cell.begin(), cell.end());
        }
    }
    mesh.getTriangles() = std::move(coarse);
    return true;
}

void markDrawOnly(cGeometryNode& mesh, const std::vector<std::string>& keep)
{
    std::vector<std::string> names;
    const auto add = [&](const auto& attributes) {
        for (const auto& [name, values] : attributes) {
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                names.push_back(name);
            }
        }
    };
    add(mesh.getVec2Attributes());
    add(mesh.getVec3Attributes());
    add(mesh.getVec4Attributes());
    mesh.setDrawOnly(std::move(names));
}

cSpatialNode* loadWaterPlane(const std::string& material, bool scaled, const char* operation, int32_t gridStep)
{
    const std::string path = "Assets/wplane.QVS";
    cWaterPlaneCopy& copy = demoStateOf<cWaterPlaneCopy>();
    cSpatialNode* water = nullptr;
    // While no binary copy is held (none made yet, or writeScene failed), the file itself is read
    // and then written out as the copy.
    if (copy.binary.empty()) {
        water = loadMeshFile(path, operation);
        std::ostringstream out(std::ios::binary);
        if (writeScene(out, *water, true)) {
            copy.binary = out.str();
        }
    } else {
        // The same nodes, names and values as a new reading of the file, without its text.
        std::istringstream in(copy.binary, std::ios::binary);
        water = demoScenegraph().readScene(in, true, path, nullptr);
        if (!water) {
            reportFatalError(std::string("Crash in: ") + operation + " : could not copy " + path);
        }
    }
    // The copy is taken before this material is loaded, so later planes start from the file's own
    // values.
    loadMaterial(water, material);
    if (scaled) {
        scaleBy(water, 40.0f);
    }
    // Still, so a draw whose water stage moves no vertex may leave out the parts of the plane
    // outside the view: runs of 17 quads, fifteen to a row of the 255-quad grid (on a coarser
    // grid, a row or more).
    std::vector<cSpatialNode*> meshes;
    water->collectByType(kNodeGeometry, meshes);
    for (cSpatialNode* mesh : meshes) {
        auto* geometry = static_cast<cGeometryNode*>(mesh);
        if (gridStep > 1) {
            coarsenGrid(*geometry, gridStep);  // a plane of another shape is drawn as it is
        }
        geometry->buildCullingChunks(34, cCullingReach::still());
        markDrawOnly(*geometry);
    }
    return water;
}

void forgetWaterPlaneCopy()
{
    // Assigning a fresh object empties the binary text, so the next loadWaterPlane reads the file
    // again.
    demoStateOf<cWaterPlaneCopy>() = cWaterPlaneCopy();
}

cGeometryNode* buildBlockField(const std::string& path, int32_t count, const std::string& material,
                               cGeometryNode*& blockTemplate, const cBlockPlacement& place)
{
    cScenegraph& graph = demoScenegraph();
    cSpatialNode* file = loadMeshFile(path, "buildBlockField");
    blockTemplate = findGeometry(file, "Box01", path, "buildBlockField");
    // The template stays in the graph and visible alongside the field built from it.
    blockTemplate->setVisible(true);
    cGeometryNode* field = graph.createGeometryNode();
    // These four empty declarations are what appendMesh copies; any other attribute of the block
    // file is dropped from the field.
    field->getVec3Attributes()["normals"];
    field->getVec3Attributes()["tangent"];
    field->getVec2Attributes()["texCoord1"];
    field->getVec2Attributes()["displace"];
    const cMeshData block = copyMeshData(*blockTemplate);
    for (int32_t i = 0; i < count; ++i) {
        // Each block gets its own copy so that "displace" is replaced rather than grown. Every
        // vertex of block i carries the same pair place(i).
        cMeshData copy = block;
        copy.vec2["displace"].assign(copy.positions.size(), place(i));
        appendMesh(*field, copy);
    }
    markDrawOnly(*field, {"displace"});  // the snake's stage model reads it at draw time
    loadMaterial(field, material);
    graph.getRoot()->addChild(field);
    return field;
}

} // namespace demo
