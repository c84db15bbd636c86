// Geometry node: mesh reading (text and binary), bounds, tangents and picking.
#include "scene/cGeometryNode.h"

#include "core/cMouseState.h"
#include "core/textUtil.h"
#include "math/mathUtil.h"
#include "scene/cCameraNode.h"
#include "scene/cScenegraph.h"
#include "scene/sceneFileIo.h"

#include <algorithm>
#include <cmath>

namespace qvr {

namespace {

// readBlock copies the file's bytes straight into these arrays, so each element must be exactly
// three packed 4-byte values with no padding.
static_assert(sizeof(cVec3f) == 12 && sizeof(cTriangle) == 12, "mesh arrays are read as blocks");

// Resizes array to count elements of elementBytes each and fills it from the stream, after
// checking that the stream holds that many bytes.
template <typename T>
bool readBlock(std::istream& in, std::vector<T>& array, int32_t count)
{
    // The count is widened before multiplying, so a large int32_t cannot overflow. For example,
    // 1000000 positions need 12000000 bytes left in the stream. A negative or oversized count
    // fails before resize, so nothing is allocated for it.
    if (count < 0 || static_cast<uint64_t>(count) * sizeof(T) > bytesLeft(in)) {
        return false;
    }
    array.resize(static_cast<size_t>(count));
    // A count of zero reads nothing and succeeds. Otherwise the result is the stream's state after
    // reading the whole block at once.
    return count == 0 ||
           static_cast<bool>(in.read(reinterpret_cast<char*>(array.data()),
                                     static_cast<std::streamsize>(array.size() * sizeof(T))));
}

// Rejects zero, negative, NaN and infinite lengths, so that the later divide neither divides by
// zero nor spreads NaN into the sums.
bool isUsableLength(float length)
{
    return length > 0.0f && std::isfinite(length);
}

} // namespace

bool cGeometryNode::serialize(std::istream& in, bool binary, bool reading, std::string* error)
{
    // Only reading is done here; when writing, the node reports the stream's state and writes
    // nothing.
    if (!reading) {
        return in.good();
    }
    if (!readRecord(in, binary, error)) {
        return false;
    }
    return binary ? readBinaryMesh(in, error) : readTextMesh(in, error);
}

bool cGeometryNode::readTextPositions(std::istream& in, int32_t count, std::string* error)
{
    mPositions.clear();
    // A vertex is kept only when all three coordinates were read. Whether the list was cut short
    // is decided after the loop, from the stream's fail state.
    for (int32_t i = 0; i < count && !in.fail(); ++i) {
        cVec3f p;
        if (readFloat(in, p.x) && readFloat(in, p.y) && readFloat(in, p.z)) {
            mPositions.push_back(p);
        }
    }
    if (in.fail()) {
        return failWith(error, "mesh \"" + getName() + "\": vertex list cut short");
    }
    // The text form sets the bounds here, from the positions just read; readBinaryMesh does the
    // same at its end.
    computeBounds();
    return true;
}

bool cGeometryNode::readTextAttributes(std::istream& in, int32_t count, std::string* error)
{
    int32_t attributes = 0;
    readLabeled(in, attributes);
    for (int32_t a = 0; a < attributes && !in.fail(); ++a) {
        std::string name;
        int32_t kind = 0;
        readLabeledName(in, name);
        readLabeled(in, kind);
        skipLineEnd(in);
        // Kinds 1, 2 and 3 are read here. An attribute of any other kind reads no values after its
        // header line.
        if (kind == 1) {
            // Scalar attributes are read past and not kept.
            float ignored = 0.0f;
            for (int32_t i = 0; i < count && readFloat(in, ignored); ++i) {
            }
        } else if (kind == 2) {
            cVec2Array& values = mVec2[name];
            values.clear();
            std::array<float, 2> v{};
            // A value that fails to read ends the loop early; the in.fail() check below then
            // reports the attribute.
            for (int32_t i = 0; i < count && readFloat(in, v[0]) && readFloat(in, v[1]); ++i) {
                values.push_back(v);
            }
        } else if (kind == 3) {
            cVec3Array& values = mVec3[name];
            values.clear();
            cVec3f v;
            for (int32_t i = 0; i < count && readFloat(in, v.x) && readFloat(in, v.y) && readFloat(in, v.z); ++i) {
                values.push_back(v);
            }
        }
        if (in.fail()) {
            return failWith(error, "mesh \"" + getName() + "\": attribute \"" + name +
                                       "\" cut short or malformed");
        }
    }
    return true;
}

bool cGeometryNode::readTextTriangles(std::istream& in, std::string* error)
{
    int32_t triangles = 0;
    readLabeled(in, triangles);
    skipLineEnd(in);
    mTriangles.clear();
    for (int32_t i = 0; i < triangles && !in.fail(); ++i) {
        cTriangle t{};
        if (readIndex(in, t[0]) && readIndex(in, t[1]) && readIndex(in, t[2])) {
            mTriangles.push_back(t);
        }
    }
    if (in.fail()) {
        return failWith(error, "mesh \"" + getName() + "\": triangle list cut short");
    }
    skipLineEnd(in);
    return true;
}

bool cGeometryNode::readTextMesh(std::istream& in, std::string* error)
{
    int32_t count = 0;
    readLabeled(in, count);
    skipLineEnd(in);
    // The order follows the file: positions, the attributes (count values each), then the
    // triangles. Indices are checked last, so tangents are generated only for a mesh whose indices
    // are all in range.
    if (!readTextPositions(in, count, error) || !readTextAttributes(in, count, error) ||
        !readTextTriangles(in, error) || !checkTriangles(error)) {
        return false;
    }
    generateTangents("tangent");
    return true;
}

bool cGeometryNode::readBinaryMesh(std::istream& in, std::string* error)
{
    const std::string mesh = "mesh \"" + getName() + "\": ";
    int32_t count = 0;
    // The binary form is an int32_t count followed by the raw position block. readBlock checks the
    // bytes left, so a wrong count fails without allocating.
    if (!readBinary(in, count) || !readBlock(in, mPositions, count)) {
        return failWith(error, mesh + "vertex count larger than the file or cut short");
    }
    int32_t attributes = 0;
    if (!readBinary(in, attributes)) {
        return failWith(error, mesh + "attribute count missing");
    }
    for (int32_t a = 0; a < attributes; ++a) {
        std::string name;
        int32_t kind = 0;
        if (!readBinaryString(in, name) || !readBinary(in, kind)) {
            return failWith(error, mesh + "attribute list cut short");
        }
        bool ok = true;
        // Only kinds 2 and 3 are followed by a block of count values; any other kind reads nothing
        // after its name and kind. Unlike the text form, the binary form generates no tangents.
        if (kind == 2) {
            ok = readBlock(in, mVec2[name], count);
        } else if (kind == 3) {
            ok = readBlock(in, mVec3[name], count);
        }
        if (!ok) {
            return failWith(error, mesh + "attribute \"" + name + "\" cut short");
        }
    }
    int32_t triangles = 0;
    if (!readBinary(in, triangles) || !readBlock(in, mTriangles, triangles)) {
        return failWith(error, mesh + "triangle count larger than the file or cut short");
    }
    if (!checkTriangles(error)) {
        return false;
    }
    computeBounds();
    return true;
}

// Each index must be below the vertex count. For example, with 4 vertices, index 4 fails and the
// message names the triangle and the index. An empty triangle list passes.
bool cGeometryNode::checkTriangles(std::string* error) const
{
    const size_t vertices = mPositions.size();
    for (size_t i = 0; i < mTriangles.size(); ++i) {
        for (uint32_t index : mTriangles[i]) {
            if (index >= vertices) {
                return failWith(error, "mesh \"" + getName() + "\": triangle " + std::to_string(i) +
                                           " uses vertex " + std::to_string(index) + " of " +
                                           std::to_string(vertices));
            }
        }
    }
    return true;
}

void cGeometryNode::computeBounds()
{
    // A mesh with no positions gets a zero sphere at the origin instead of a box built from
    // nothing.
    if (mPositions.empty()) {
        mBoundsCentre.set(0.0f, 0.0f, 0.0f);
        mBoundsRadius = 0.0f;
        return;
    }
    cVec3f lo = mPositions.front();
    cVec3f hi = lo;
    for (const cVec3f& p : mPositions) {
        lo.set(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi.set(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    // The box's centre and half diagonal. For example, lo (0,0,0) and hi (2,2,1) give centre
    // (1,1,0.5) and radius 1.5.
    sphereAroundBox(lo, hi, mBoundsCentre, mBoundsRadius);
}

void cGeometryNode::releaseSpareCapacity()
{
    // Draw-only arrays go after the upload anyway: not copied to shrink them first.
    const auto kept = [this](const std::string& name) {
        return std::find(mDrawOnly.begin(), mDrawOnly.end(), name) == mDrawOnly.end();
    };
    mTriangles.shrink_to_fit();
    mPositions.shrink_to_fit();
    for (auto& [name, values] : mVec2) {
        if (kept(name)) {
            values.shrink_to_fit();
        }
    }
    for (auto& [name, values] : mVec3) {
        if (kept(name)) {
            values.shrink_to_fit();
        }
    }
    for (auto& [name, values] : mVec4) {
        if (kept(name)) {
            values.shrink_to_fit();
        }
    }
    mPositionAliases.shrink_to_fit();
}

void cGeometryNode::releaseDrawOnlyArrays()
{
    // With no names listed, the flag stays false and the mesh can still be uploaded again.
    if (mDrawOnly.empty()) {
        return;
    }
    for (const std::string& name : mDrawOnly) {
        mVec2.erase(name);
        mVec3.erase(name);
        mVec4.erase(name);
    }
    mDrawOnlyReleased = true;
}

void cGeometryNode::generateTangents(const std::string& name)
{
    const size_t count = mPositions.size();
    const auto normals = mVec3.find("normals");
    const auto uvs = mVec2.find("texCoord1");
    // Without both attributes, each at least one value per vertex, any earlier array under name is
    // erased, so stale tangents are never kept.
    if (normals == mVec3.end() || uvs == mVec2.end() || normals->second.size() < count ||
        uvs->second.size() < count) {
        mVec3.erase(name);
        return;
    }
    const cVec3Array& n = normals->second;
    const cVec2Array& uv = uvs->second;
    cVec3Array acc(count);
    for (const cTriangle& t : mTriangles) {
        // Triangles with an out-of-range index are skipped, so this can run before checkTriangles
        // without reading past the arrays.
        if (t[0] >= count || t[1] >= count || t[2] >= count) {
            continue;
        }
        cVec3f e1 = mPositions[t[1]];
        e1.subtract(mPositions[t[0]]);
        cVec3f e2 = mPositions[t[2]];
        e2.subtract(mPositions[t[0]]);
        const float s1 = uv[t[1]][0] - uv[t[0]][0], t1 = uv[t[1]][1] - uv[t[0]][1];
        const float s2 = uv[t[2]][0] - uv[t[0]][0], t2 = uv[t[2]][1] - uv[t[0]][1];
        // This is the determinant of the two texture-space edges; it is zero when those edges are
        // parallel or empty.
        const float denominator = s1 * t2 - s2 * t1;
        if (denominator == 0.0f) {
            continue;  // no texture direction on this triangle
        }
        // Solves for the position change per unit of u. For example, edges (1,0,0) and (0,1,0)
        // with uv edges (1,0) and (0,1) give denominator 1 and d = (1,0,0).
        cVec3f d = e1.scaled(t2).plus(e2.scaled(-t1)).scaled(1.0f / denominator);
        const float length = d.length();
        if (!isUsableLength(length)) {
            continue;
        }
        // Each triangle's direction is made unit length before it is added, so a large triangle
        // counts no more than a small one at the vertices it shares.
        d.divide(length);
        for (uint32_t index : t) {
            acc[index].add(d);
        }
    }
    cVec3Array& tangents = mVec3[name];
    tangents.assign(count, cVec3f());
    for (size_t i = 0; i < count; ++i) {
        cVec3f v = acc[i];
        // Removes the part of the summed direction along the normal, so the tangent lies in the
        // surface; the removal is exact when the normal has unit length.
        v.subtract(n[i].scaled(n[i].dot(acc[i])));
        const float length = v.length();
        // A vertex whose sum vanishes or lies along its normal keeps the (0,0,0) it was given by
        // assign.
        if (isUsableLength(length)) {
            v.divide(length);
            tangents[i] = v;
        }
    }
}

bool cGeometryNode::hitTest()
{
    const cMouseState& mouse = getMouseState();
    return hitTest(mouse.x, mouse.y, 800, 600);
}

bool cGeometryNode::hitTest(int32_t pointerX, int32_t pointerY, int32_t width, int32_t height) const
{
    cScenegraph* scenegraph = getScenegraph();
    const cCameraNode* camera = scenegraph ? scenegraph->getActiveCamera() : nullptr;
    if (!camera || width <= 0 || height <= 0) {
        return false;
    }
    // Pixels are mapped to -1..1, with y flipped because pixel rows count down. For example, (400,
    // 300) on 800 x 600 maps to (0, 0).
    const float x = static_cast<float>(pointerX) / static_cast<float>(width) * 2.0f - 1.0f;
    const float y = 1.0f - static_cast<float>(pointerY) / static_cast<float>(height) * 2.0f;
    const cVec3f q = unproject(x, y, camera->getProjection(), camera->getViewMatrix());
    const cVec3f& c = camera->getWorldPosition();
    // Only the world position is added to the local bounds centre: the node's rotation and scale
    // do not move or resize the sphere.
    const cVec3f centre = getWorldPosition().plus(mBoundsCentre);
    cVec3f d = q;
    d.subtract(c);
    cVec3f m = c;
    m.subtract(centre);
    // These are the coefficients of |m + t d|^2 = r^2 along the line from the camera through q. A
    // non-negative discriminant means the line meets the sphere for some t, including a t behind
    // the camera.
    const float a = d.dot(d);
    const float b = 2.0f * d.dot(m);
    const float cc = m.dot(m) - mBoundsRadius * mBoundsRadius;
    return b * b - 4.0f * a * cc >= 0.0f;
}

} // namespace qvr
