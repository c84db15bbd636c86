// Triangles that may cover a pixel centre: the CPU's projection with its error bound.
#include "render/pixelCoverage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qvr {

namespace {

// Relative rounding allowed for the vertex stage's single-precision products and sums (two
// matrix products), against the sum of their magnitudes: sixteen times float's epsilon.
constexpr double kStageRounding = 1e-6;
// Beyond this many half-views from the centre a vertex is not trusted: the rasteriser may clip
// such a triangle into new vertices of its own.
constexpr double kTrustedReach = 4.0;

// Column-major product a * b.
void multiply(const float a[16], const float b[16], double out[16])
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<double>(a[k * 4 + r]) * static_cast<double>(b[c * 4 + k]);
            }
            out[c * 4 + r] = sum;
        }
    }
}

// |m| * v for a column-major matrix and a vector of magnitudes.
void absoluteTimes(const float m[16], const double v[4], double out[4])
{
    for (int r = 0; r < 4; ++r) {
        double sum = 0.0;
        for (int k = 0; k < 4; ++k) {
            sum += std::fabs(static_cast<double>(m[k * 4 + r])) * v[k];
        }
        out[r] = sum;
    }
}

// The largest magnitude any coordinate of the mesh's positions can have, from the chunks'
// spheres; infinity when there are none.
double positionReach(const std::vector<cTriangleChunk>& chunks)
{
    if (chunks.empty()) {
        return HUGE_VAL;
    }
    double reach = 0.0;
    for (const cTriangleChunk& c : chunks) {
        const double centre = std::max({std::fabs(c.centre.x), std::fabs(c.centre.y), std::fabs(c.centre.z)});
        reach = std::max(reach, centre + static_cast<double>(c.radius));
    }
    return reach;
}

// A gap between pixel centres along one axis: the centres are i + 0.5 for first <= i < first +
// count, and a position p with its error bound lies in gap k when every p' within the bound has
// k + 0.5 < p' < k + 1.5. Before the first centre and after the last are one gap each. A triangle
// whose three corners lie in the same gap of either axis holds no pixel centre of the viewport.
constexpr int32_t kNoGap = INT32_MIN;
constexpr int32_t kBeforeFirst = INT32_MIN + 1;
constexpr int32_t kAfterLast = INT32_MIN + 2;

inline __attribute__((always_inline)) int32_t gapOf(double p, double bound, int32_t first, int32_t count)
{
    const double lo = p - 0.5 - bound;
    const double hi = p - 0.5 + bound;
    if (hi < first) {
        return kBeforeFirst;
    }
    if (lo > static_cast<double>(first) + count - 1.0) {
        return kAfterLast;
    }
    if (!(std::fabs(lo) < 1e6)) {
        return kNoGap;
    }
    // floor(lo) without a library call: lo lies between the first and the last centre here.
    const int32_t k = static_cast<int32_t>(lo + 1e6) - 1000000;
    return lo > k && hi < k + 1.0 ? k : kNoGap;
}

} // namespace

void cPixelCoverage::project(const cVec3f& p, cScreenVertex& v) const
{
    v.stamp = mStamp;
    const double* m = mClip;
    const double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    v.column = kNoGap;
    v.row = kNoGap;
    // In front of the eye by more than the error of w, so the division keeps its bound.
    if (!(w > 2.0 * mErrorW) || !std::isfinite(x) || !std::isfinite(y)) {
        return;
    }
    const double inverse = 1.0 / w;
    const double nx = x * inverse;
    const double ny = y * inverse;
    if (!(std::fabs(nx) <= kTrustedReach && std::fabs(ny) <= kTrustedReach)) {
        return;
    }
    const double sx = mCentreX + nx * mHalfWidth;
    const double sy = mCentreY + ny * mHalfHeight;
    const double window = kStageRounding * (std::fabs(sx) + std::fabs(sy)) + mSnapSlack;
    // The error of x / w: (e_x + |x / w| e_w) / (w - e_w), at most twice that over w as e_w < w / 2.
    const double boundX = (mErrorX + std::fabs(nx) * mErrorW) * 2.0 * inverse * mHalfWidth + window;
    const double boundY = (mErrorY + std::fabs(ny) * mErrorW) * 2.0 * inverse * mHalfHeight + window;
    v.column = gapOf(sx, boundX, mGridX, mGridWidth);
    v.row = gapOf(sy, boundY, mGridY, mGridHeight);
}

const std::vector<uint32_t>& cPixelCoverage::coveringIndices(const cGeometryNode& mesh,
                                                              const std::vector<cTriangleRange>& ranges,
                                                              const cPixelGrid& grid)
{
    return covering(mesh, mesh.getPositions().data(), nullptr, mesh.getPositions().size(),
                    positionReach(mesh.getCullingChunks()), 0.0, ranges, grid);
}

const std::vector<uint32_t>& cPixelCoverage::coveringIndices(const cGeometryNode& mesh,
                                                              const cStagePlacement& placement,
                                                              const std::vector<cTriangleRange>& ranges,
                                                              const cPixelGrid& grid)
{
    const size_t vertexCount = mesh.getPositions().size();
    const double slack = placement.slack;
    const double reach = placement.reach + slack;
    if (placement.positions.size() != vertexCount || !(slack >= 0.0) || !(placement.reach >= 0.0) ||
        !std::isfinite(reach)) {
        // Nothing can be told: every valid triangle of the mesh is kept.
        return covering(mesh, mesh.getPositions().data(), nullptr, vertexCount, HUGE_VAL, 0.0, ranges, grid);
    }
    const std::vector<uint32_t>& aliases = mesh.getPositionAliases();
    return covering(mesh, placement.positions.data(), aliases.size() == vertexCount ? aliases.data() : nullptr,
                    vertexCount, reach, slack, ranges, grid);
}

bool cPixelCoverage::setGrid(const cPixelGrid& grid, double reach, double slack)
{
    // The bound of the vertex stage's rounding for every position: |P| (|MV| r); and of where
    // the stage may put a vertex apart from the given position: |P| (|MV| s).
    const double magnitudes[4] = {reach, reach, reach, 1.0};
    const double offsets[4] = {slack, slack, slack, 0.0};
    double eye[4];
    double clip[4];
    double eyeSlack[4];
    double clipSlack[4];
    absoluteTimes(grid.modelview, magnitudes, eye);
    absoluteTimes(grid.projection, eye, clip);
    absoluteTimes(grid.modelview, offsets, eyeSlack);
    absoluteTimes(grid.projection, eyeSlack, clipSlack);
    mErrorX = kStageRounding * clip[0] + clipSlack[0];
    mErrorY = kStageRounding * clip[1] + clipSlack[1];
    mErrorW = kStageRounding * clip[3] + clipSlack[3];
    multiply(grid.projection, grid.modelview, mClip);
    mHalfWidth = 0.5 * grid.width;
    mHalfHeight = 0.5 * grid.height;
    mCentreX = grid.x + mHalfWidth;
    mCentreY = grid.y + mHalfHeight;
    mGridX = grid.x;
    mGridY = grid.y;
    mGridWidth = grid.width;
    mGridHeight = grid.height;
    // Without a bound or a viewport nothing can be told.
    return std::isfinite(mErrorX) && std::isfinite(mErrorY) && std::isfinite(mErrorW) && grid.width > 0 &&
           grid.height > 0;
}

void cPixelCoverage::newStamp(size_t vertexCount)
{
    if (mVertices.size() < vertexCount) {
        mVertices.resize(vertexCount);
    }
    if (++mStamp == 0) {
        for (cScreenVertex& v : mVertices) {
            v.stamp = 0;
        }
        mStamp = 1;
    }
}

inline __attribute__((always_inline)) const cPixelCoverage::cScreenVertex& cPixelCoverage::place(uint32_t index)
{
    if (mAliases && mAliases[index] < index) {
        index = mAliases[index];  // placed at the same spot as this earlier vertex
    }
    cScreenVertex& v = mVertices[index];
    if (v.stamp != mStamp) {
        project(mPositions[index], v);
    }
    return v;
}

uint32_t* cPixelCoverage::keepRange(const std::vector<cTriangle>& triangles, const cTriangleRange& range,
                                    bool judged, uint32_t* out)
{
    const size_t end = std::min<size_t>(triangles.size(), size_t{range.first} + range.count);
    for (size_t k = range.first; k < end; ++k) {
        const cTriangle& t = triangles[k];
        if (t[0] >= mVertexCount || t[1] >= mVertexCount || t[2] >= mVertexCount) {
            continue;  // never handed to the driver
        }
        if (judged) {
            const cScreenVertex& a = place(t[0]);
            const cScreenVertex& b = place(t[1]);
            const cScreenVertex& c = place(t[2]);
            const bool oneColumn = a.column == b.column && b.column == c.column && a.column != kNoGap;
            const bool oneRow = a.row == b.row && b.row == c.row && a.row != kNoGap;
            if (oneColumn || oneRow) {
                continue;
            }
        }
        out[0] = t[0];
        out[1] = t[1];
        out[2] = t[2];
        out += 3;
    }
    return out;
}

const std::vector<uint32_t>& cPixelCoverage::covering(const cGeometryNode& mesh, const cVec3f* positions,
                                                       const uint32_t* aliases, size_t vertexCount, double reach,
                                                       double slack, const std::vector<cTriangleRange>& ranges,
                                                       const cPixelGrid& grid)
{
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    const bool judged = setGrid(grid, reach, slack);
    newStamp(vertexCount);
    mPositions = positions;
    mAliases = aliases;
    mVertexCount = vertexCount;

    size_t wanted = 0;
    for (const cTriangleRange& r : ranges) {
        wanted += r.first < triangles.size() ? std::min<size_t>(r.count, triangles.size() - r.first) : 0;
    }
    mIndices.resize(wanted * 3);
    uint32_t* out = mIndices.data();
    for (const cTriangleRange& r : ranges) {
        out = keepRange(triangles, r, judged, out);
    }
    mIndices.resize(static_cast<size_t>(out - mIndices.data()));
    mPositions = nullptr;
    mAliases = nullptr;
    return mIndices;
}

} // namespace qvr
