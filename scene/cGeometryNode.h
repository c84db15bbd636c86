// Node that owns an indexed triangle mesh with named per-vertex attributes.
#pragma once

#include "scene/cSpatialNode.h"
#include "scene/triangleChunks.h"

#include <array>
#include <cmath>
#include <map>

namespace qvr {

//! Three indices into the vertex arrays.
using cTriangle = std::array<uint32_t, 3>;
using cVec2Array = std::vector<std::array<float, 2>>;
using cVec3Array = std::vector<cVec3f>;
using cVec4Array = std::vector<std::array<float, 4>>;

class cGeometryNode : public cSpatialNode {
public:
    using cSpatialNode::cSpatialNode;

    int32_t getType() const override { return kNodeGeometry; }
    //! Reads the node record, then the mesh. Fails on a triangle index outside the vertices or
    //! an attribute shorter than the vertex list; the text form then generates "tangent".
    bool serialize(std::istream& in, bool binary, bool reading, std::string* error = nullptr) override;
    //! Whether the line through the active camera and the mouse position meets the bounding
    //! sphere (placed at the world position; rotation and scale are not applied): the process's
    //! mouse on the show's 800 x 600 screen.
    bool hitTest() override;
    //! The same for a pointer at (x, y) pixels from the top left of a width x height screen.
    bool hitTest(int32_t x, int32_t y, int32_t width, int32_t height) const;

    //! Bounding sphere of the positions: the centre and half diagonal of their box.
    void computeBounds();
    //! Fills the vec3 attribute name with per-vertex tangents from "normals" and "texCoord1".
    //! Without both for every vertex the attribute is left out; a vertex that gets no direction
    //! has (0, 0, 0).
    void generateTangents(const std::string& name);
    //! Gives back what the arrays hold beyond their length (what growing them one vertex at a
    //! time left over); done when the mesh goes up to the renderer.
    void releaseSpareCapacity();
    //! Names attribute arrays only the renderer reads: once the mesh is in the renderer's buffers
    //! they are let go of, so that it is not held twice (a software rasteriser's buffers are
    //! ordinary memory). Nothing on the CPU may read them after the upload; positions and
    //! triangles always stay.
    void setDrawOnly(std::vector<std::string> names) { mDrawOnly = std::move(names); }
    //! Lets go of the draw-only arrays (the renderer does, after the upload).
    void releaseDrawOnlyArrays();
    //! Whether it has: the mesh cannot be uploaded again.
    bool hasReleasedDrawOnlyArrays() const { return mDrawOnlyReleased; }

    std::vector<cTriangle>& getTriangles() { return mTriangles; }
    const std::vector<cTriangle>& getTriangles() const { return mTriangles; }
    cVec3Array& getPositions() { return mPositions; }
    const cVec3Array& getPositions() const { return mPositions; }
    std::map<std::string, cVec2Array>& getVec2Attributes() { return mVec2; }
    const std::map<std::string, cVec2Array>& getVec2Attributes() const { return mVec2; }
    std::map<std::string, cVec3Array>& getVec3Attributes() { return mVec3; }
    const std::map<std::string, cVec3Array>& getVec3Attributes() const { return mVec3; }
    std::map<std::string, cVec4Array>& getVec4Attributes() { return mVec4; }
    const std::map<std::string, cVec4Array>& getVec4Attributes() const { return mVec4; }

    //! Splits the triangles into runs with bounding spheres so that a draw can leave out the runs
    //! outside the view, and says how far the mesh's vertex stage may move a vertex from where
    //! its position says (the node and camera matrices aside); the spheres grow by that reach.
    //! Which stage really runs is the renderer's to know: it uses the runs only when the vertex
    //! module bound for a draw moves no vertex further, and leaves out triangles that cover no
    //! pixel centre only when that module is still. Only once the mesh is final: the spheres are
    //! not updated when it changes.
    void buildCullingChunks(uint32_t trianglesPerChunk, cCullingReach reach)
    {
        mChunks = buildTriangleChunks(*this, trianglesPerChunk);
        for (cTriangleChunk& chunk : mChunks) {
            chunk.radius += reach.reach();
        }
        mCullingReach = reach;
    }
    //! Empty unless buildCullingChunks was called (and the mesh had valid triangles).
    const std::vector<cTriangleChunk>& getCullingChunks() const { return mChunks; }
    //! What the mesh declared with its chunks.
    cCullingReach getCullingReach() const { return mCullingReach; }
    //! For a mesh whose vertex stage moves its vertices by rules a CPU model follows: per vertex,
    //! an earlier (or the same) vertex that the stage always puts at the same place, so the
    //! place is worked out once (a box's corner is shared by three faces, each with its own
    //! normal). Empty, or an entry that is not earlier, means none.
    void setPositionAliases(std::vector<uint32_t> aliases) { mPositionAliases = std::move(aliases); }
    const std::vector<uint32_t>& getPositionAliases() const { return mPositionAliases; }

    const cVec3f& getBoundsCentre() const { return mBoundsCentre; }
    float getBoundsRadius() const { return mBoundsRadius; }
    //! The renderer's buffer set for this node; -1 until the renderer makes it.
    int32_t getVertexBufferSlot() const { return mVertexBufferSlot; }
    void setVertexBufferSlot(int32_t slot) { mVertexBufferSlot = slot; }

private:
    bool readTextMesh(std::istream& in, std::string* error);
    // The steps of readTextMesh: count positions, the named attributes (count values each), the
    // triangle list.
    bool readTextPositions(std::istream& in, int32_t count, std::string* error);
    bool readTextAttributes(std::istream& in, int32_t count, std::string* error);
    bool readTextTriangles(std::istream& in, std::string* error);
    bool readBinaryMesh(std::istream& in, std::string* error);
    bool checkTriangles(std::string* error) const;

    std::vector<cTriangle> mTriangles;
    cVec3Array mPositions;
    std::map<std::string, cVec3Array> mVec3;
    std::map<std::string, cVec2Array> mVec2;
    std::map<std::string, cVec4Array> mVec4;
    std::vector<cTriangleChunk> mChunks;
    cCullingReach mCullingReach = cCullingReach::within(HUGE_VALF);
    std::vector<uint32_t> mPositionAliases;
    std::vector<std::string> mDrawOnly;
    bool mDrawOnlyReleased = false;
    cVec3f mBoundsCentre;
    float mBoundsRadius = 0.0f;
    int32_t mVertexBufferSlot = -1;
};

} // namespace qvr
