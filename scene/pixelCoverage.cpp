// Triangles that may cover a pixel centre: the CPU's projection with its error bound.
#include "scene/pixelCoverage.h"

#include "scene/cGeometryNode.h"

#include <algorithm>
#include <cmath>

namespace qvr {

namespace {

// Relative rounding allowed for the vertex stage's single-precision products and sums (two
// matrix products), against the sum of their magnitudes: sixteen times float's epsilon.
constexpr double kStageRounding = 1e-6;
// Added to every bound: the rasteriser snaps window positions to 1/256 pixel, and its window
// transform rounds once more.
constexpr double kSnapSlack = 1.0 / 64.0;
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

// The pixel columns (or rows) first <= i < first + count whose centre i + 0.5 lies within
// [lo, hi]: from and to, empty when from > to.
void pixelCentresWithin(double lo, double hi, int32_t first, int32_t count, double& from, double& to)
{
    from = std::max(std::ceil(lo - 0.5), static_cast<double>(first));
    to = std::min(std::floor(hi - 0.5), static_cast<double>(first) + count - 1.0);
}

// Beyond this many pixel centres in its box a triangle is kept without testing each centre.
constexpr double kCentresTested = 16.0;

// Whether the triangle a b c (window positions, each within slack of the rasteriser's in x and
// in y) may hold the centre of a pixel of the viewport: first its box, then, for a box of a few
// centres, each centre against the three edges, for either winding. Ends moved by up to slack * sqrt(2) move an
// edge by that much near them, and, as it turns, by more in proportion to the distance over its
// length: a centre is ruled out only when it lies outside an edge by more than that bound.
bool mayCoverPixelCentre(const float a[2], const float b[2], const float c[2], double slack, const cPixelGrid& grid)
{
    const double left = std::min({a[0], b[0], c[0]});
    const double right = std::max({a[0], b[0], c[0]});
    const double bottom = std::min({a[1], b[1], c[1]});
    const double top = std::max({a[1], b[1], c[1]});
    double x0, x1, y0, y1;
    pixelCentresWithin(left - slack, right + slack, grid.x, grid.width, x0, x1);
    pixelCentresWithin(bottom - slack, top + slack, grid.y, grid.height, y0, y1);
    if (x0 > x1 || y0 > y1) {
        return false;
    }
    if ((x1 - x0 + 1.0) * (y1 - y0 + 1.0) > kCentresTested) {
        return true;
    }
    const double spread = std::hypot(right - left, top - bottom) + 2.0 * slack;
    const double moved = 1.1 * std::sqrt(2.0) * slack;
    const float* corners[3] = {a, b, c};
    struct cEdge {
        double nx, ny, offset, reach;
    } edges[3];
    for (int e = 0; e < 3; ++e) {
        const float* p = corners[e];
        const float* q = corners[(e + 1) % 3];
        // The unit normal of p -> q, inward when the triangle winds counter-clockwise.
        double nx = double{p[1]} - q[1];
        double ny = double{q[0]} - p[0];
        const double length = std::hypot(nx, ny);
        if (!(length > 16.0 * slack)) {
            return true;  // an edge too short to trust its direction: not ruled out
        }
        nx /= length;
        ny /= length;
        edges[e] = {nx, ny, -(nx * p[0] + ny * p[1]), moved * (1.0 + 4.0 * spread / length)};
    }
    // Inside for one winding or the other: within reach of the inner side of every edge.
    for (double y = y0; y <= y1; y += 1.0) {
        for (double x = x0; x <= x1; x += 1.0) {
            bool counterClockwise = true;
            bool clockwise = true;
            for (const cEdge& e : edges) {
                const double d = e.nx * (x + 0.5) + e.ny * (y + 0.5) + e.offset;
                counterClockwise = counterClockwise && d >= -e.reach;
                clockwise = clockwise && d <= e.reach;
            }
            if (counterClockwise || clockwise) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

const cPixelCoverage::cScreenVertex& cPixelCoverage::project(const cGeometryNode& mesh, uint32_t index)
{
    cScreenVertex& v = mVertices[index];
    if (mStamps[index] == mStamp) {
        return v;
    }
    mStamps[index] = mStamp;
    const cVec3f& p = mesh.getPositions()[index];
    const double* m = mClip;
    const double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    v.known = false;
    // In front of the eye by more than the error of w, so the division keeps its bound.
    if (!(w > 2.0 * mErrorW) || !std::isfinite(x) || !std::isfinite(y)) {
        return v;
    }
    const double nx = x / w;
    const double ny = y / w;
    if (!(std::fabs(nx) <= kTrustedReach && std::fabs(ny) <= kTrustedReach)) {
        return v;
    }
    const double errorX = (mErrorX + std::fabs(nx) * mErrorW) / (w - mErrorW) * mHalfWidth;
    const double errorY = (mErrorY + std::fabs(ny) * mErrorW) / (w - mErrorW) * mHalfHeight;
    const double sx = mCentreX + nx * mHalfWidth;
    const double sy = mCentreY + ny * mHalfHeight;
    const double slack = std::max(errorX, errorY) + kStageRounding * (std::fabs(sx) + std::fabs(sy));
    if (!std::isfinite(slack)) {
        return v;
    }
    v.at[0] = static_cast<float>(sx);
    v.at[1] = static_cast<float>(sy);
    v.slack = static_cast<float>(slack);
    v.known = true;
    return v;
}

const std::vector<uint32_t>& cPixelCoverage::coveringIndices(const cGeometryNode& mesh,
                                                              const std::vector<cTriangleRange>& ranges,
                                                              const cPixelGrid& grid, uint32_t& lowest,
                                                              uint32_t& highest)
{
    mIndices.clear();
    lowest = UINT32_MAX;
    highest = 0;
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    const size_t vertexCount = mesh.getPositions().size();

    // The bound of the vertex stage's rounding for every position of the mesh: |P| (|MV| r).
    const double reach = positionReach(mesh.getCullingChunks());
    const double magnitudes[4] = {reach, reach, reach, 1.0};
    double eye[4];
    double clip[4];
    absoluteTimes(grid.modelview, magnitudes, eye);
    absoluteTimes(grid.projection, eye, clip);
    mErrorX = kStageRounding * clip[0];
    mErrorY = kStageRounding * clip[1];
    mErrorW = kStageRounding * clip[3];
    multiply(grid.projection, grid.modelview, mClip);
    mHalfWidth = 0.5 * grid.width;
    mHalfHeight = 0.5 * grid.height;
    mCentreX = grid.x + mHalfWidth;
    mCentreY = grid.y + mHalfHeight;
    // Without a bound or a viewport nothing can be told: every triangle is kept.
    const bool judged = std::isfinite(mErrorX) && std::isfinite(mErrorY) && std::isfinite(mErrorW) &&
                        grid.width > 0 && grid.height > 0;

    if (mVertices.size() < vertexCount) {
        mVertices.resize(vertexCount);
        mStamps.resize(vertexCount, mStamp);
    }
    if (++mStamp == 0) {
        std::fill(mStamps.begin(), mStamps.end(), 0u);
        mStamp = 1;
    }

    const auto keep = [&](const cTriangle& t) {
        for (uint32_t index : t) {
            mIndices.push_back(index);
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
    };
    for (const cTriangleRange& r : ranges) {
        const size_t end = std::min<size_t>(triangles.size(), size_t{r.first} + r.count);
        for (size_t k = r.first; k < end; ++k) {
            const cTriangle& t = triangles[k];
            if (t[0] >= vertexCount || t[1] >= vertexCount || t[2] >= vertexCount) {
                continue;  // never handed to the driver
            }
            if (!judged) {
                keep(t);
                continue;
            }
            const cScreenVertex& a = project(mesh, t[0]);
            const cScreenVertex& b = project(mesh, t[1]);
            const cScreenVertex& c = project(mesh, t[2]);
            if (!a.known || !b.known || !c.known) {
                keep(t);
                continue;
            }
            const double slack = std::max({a.slack, b.slack, c.slack}) + kSnapSlack;
            if (mayCoverPixelCentre(a.at, b.at, c.at, slack, grid)) {
                keep(t);
            }
        }
    }
    if (mIndices.empty()) {
        lowest = 0;
    }
    return mIndices;
}

} // namespace qvr
