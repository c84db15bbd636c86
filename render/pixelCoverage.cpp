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
// Added to every bound: the rasteriser snaps window positions to 1/256 pixel, and its window
// transform rounds once more.
constexpr double kSnapSlack = 1.0 / 64.0;
// Beyond this many half-views from the centre a vertex is not trusted: the rasteriser may clip
// such a triangle into new vertices of its own.
constexpr double kTrustedReach = 4.0;
// Added to a depth the rasteriser interpolates between its corners in float: five steps of
// float at 1.
constexpr double kDepthRounding = 3e-7;
// A float product of four terms rounds by at most 4 u / (1 - 4 u) of the sum of their
// magnitudes (u = 2^-24); twice that.
constexpr double kProductRounding = 5e-7;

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
    v.trusted = false;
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
    const double window = kStageRounding * (std::fabs(sx) + std::fabs(sy)) + kSnapSlack;
    // The error of x / w: (e_x + |x / w| e_w) / (w - e_w), at most twice that over w as e_w < w / 2.
    const double boundX = (mErrorX + std::fabs(nx) * mErrorW) * 2.0 * inverse * mHalfWidth + window;
    const double boundY = (mErrorY + std::fabs(ny) * mErrorW) * 2.0 * inverse * mHalfHeight + window;
    v.column = gapOf(sx, boundX, mGridX, mGridWidth);
    v.row = gapOf(sy, boundY, mGridY, mGridHeight);
    if (!mDepthUse) {
        return;
    }
    const double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const double nz = z * inverse;
    if (!std::isfinite(nz)) {
        return;
    }
    // Depths of nearby surfaces differ by little more than float's rounding near 1, so the
    // depth's bound follows the stage's two products at this vertex. The eye position's rounding
    // (and a moving stage's slack) moves the vertex, which changes z / w only through
    // P_z - (z / w) P_w, nearly nothing for a perspective; the projection's own rounding is
    // relative to |P| |eye|.
    // eye error: the rounding of MV p, bounded for the mesh's reach, and a moving stage's slack.
    const double* pz = mProjectionZ;
    const double* pw = mProjectionW;
    double moved = 0.0;
    double movedW = 0.0;
    double roundingZ = 0.0;
    double roundingW = 0.0;
    if (mPerspective) {
        // P_z = (0, 0, p22, p23), P_w = (0, 0, p32, 0): the eye depth is w / p32.
        const double eyeSize = std::fabs(w / pw[2]) + mEyeError[2];
        moved = std::fabs(pz[2] - nz * pw[2]) * mEyeError[2];
        movedW = std::fabs(pw[2]) * mEyeError[2];
        roundingZ = std::fabs(pz[2]) * eyeSize + std::fabs(pz[3]);
        roundingW = std::fabs(pw[2]) * eyeSize;
    } else {
        const double* mv = mModelview;
        double eyeSize[4] = {0.0, 0.0, 0.0, 1.0};
        for (int r = 0; r < 3; ++r) {
            eyeSize[r] = std::fabs(mv[r] * p.x + mv[4 + r] * p.y + mv[8 + r] * p.z + mv[12 + r]) + mEyeError[r];
        }
        for (int k = 0; k < 4; ++k) {
            if (k < 3) {
                moved += std::fabs(pz[k] - nz * pw[k]) * mEyeError[k];
                movedW += std::fabs(pw[k]) * mEyeError[k];
            }
            roundingZ += std::fabs(pz[k]) * eyeSize[k];
            roundingW += std::fabs(pw[k]) * eyeSize[k];
        }
    }
    const double errorW = movedW + kProductRounding * roundingW;
    if (!(w > 2.0 * errorW)) {
        return;
    }
    const double errorNz = (moved + kProductRounding * (roundingZ + std::fabs(nz) * roundingW)) / (w - errorW);
    v.trusted = true;
    v.x = static_cast<float>(sx);
    v.y = static_cast<float>(sy);
    v.z = static_cast<float>(0.5 * nz + 0.5);
    v.bound = static_cast<float>(std::max(boundX, boundY) + 2e-7 * (std::fabs(sx) + std::fabs(sy)) + 1e-6);
    // Halved into window depth, with the rasteriser's rounding of the division and the window
    // transform, and this float's own.
    v.zBound = static_cast<float>(0.5 * errorNz + 2.5e-7);
}

bool cOcclusionDepth::ready(const cPixelGrid& grid, double quantum)
{
    if (mPending) {
        mPending = false;
        mValid = quantum > 0.0 && grid.width > 0 && grid.height > 0;
        if (mValid) {
            mX = grid.x;
            mY = grid.y;
            mWidth = grid.width;
            mHeight = grid.height;
            mQuantum = quantum;
            mWritten = false;
            mDepth.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), HUGE_VALF);
        }
    }
    // Another viewport within the view: its depths are not these.
    if (mValid && (grid.x != mX || grid.y != mY || grid.width != mWidth || grid.height != mHeight)) {
        mValid = false;
    }
    return mValid;
}

bool cPixelCoverage::hiddenByDepth(const cScreenVertex& a, const cScreenVertex& b, const cScreenVertex& c,
                                   bool solid)
{
    if (!(a.trusted && b.trusted && c.trusted)) {
        return false;
    }
    cOcclusionDepth& buffer = *mDepthUse->depth;
    const double bound = std::max({a.bound, b.bound, c.bound});
    const double xMin = std::min({a.x, b.x, c.x}) - bound;
    const double xMax = std::max({a.x, b.x, c.x}) + bound;
    const double yMin = std::min({a.y, b.y, c.y}) - bound;
    const double yMax = std::max({a.y, b.y, c.y}) + bound;
    // The pixel centres (i + 0.5, j + 0.5) of the viewport in the triangle's box.
    const int32_t i0 = std::max(buffer.mX, static_cast<int32_t>(std::ceil(xMin - 0.5)));
    const int32_t i1 = std::min(buffer.mX + buffer.mWidth - 1, static_cast<int32_t>(std::floor(xMax - 0.5)));
    const int32_t j0 = std::max(buffer.mY, static_cast<int32_t>(std::ceil(yMin - 0.5)));
    const int32_t j1 = std::min(buffer.mY + buffer.mHeight - 1, static_cast<int32_t>(std::floor(yMax - 0.5)));
    if (i0 > i1 || j0 > j1) {
        return true;
    }
    // Edge functions E_k(p) = (to - from) x (p - from), k = ab, bc, ca: a centre is covered only
    // when all three have one sign. With each corner off by at most bound in x and y, E_k moves
    // by at most bound (2 |p - from| + |to - from|) + 4 bound^2 (1-norms), |p - from| within
    // the box. Along a row E_k(i + 0.5) = at_k + step_k i.
    const double reach = (xMax - xMin) + (yMax - yMin);
    const cScreenVertex* corners[3] = {&a, &b, &c};
    double ex[3], ey[3], ox[3], oy[3], margin[3];
    for (int k = 0; k < 3; ++k) {
        const cScreenVertex& from = *corners[k];
        const cScreenVertex& to = *corners[(k + 1) % 3];
        ex[k] = static_cast<double>(to.x) - from.x;
        ey[k] = static_cast<double>(to.y) - from.y;
        ox[k] = from.x;
        oy[k] = from.y;
        margin[k] = bound * (2.0 * reach + std::fabs(ex[k]) + std::fabs(ey[k])) + 4.0 * bound * bound + 1e-9;
    }
    const auto edge = [&](int k, int32_t i, int32_t j) { return ex[k] * (j + 0.5 - oy[k]) - ey[k] * (i + 0.5 - ox[k]); };
    // Whether centre (i, j) is surely outside: one edge function surely above 0, another surely
    // below, whatever the placement.
    const auto surelyOutside = [&](int32_t i, int32_t j) {
        bool above = false;
        bool below = false;
        for (int k = 0; k < 3; ++k) {
            const double e = edge(k, i, j);
            above = above || e > margin[k];
            below = below || e < -margin[k];
        }
        return above && below;
    };
    // The columns of row j where turn E_k >= floor_k for every edge, from solving the three
    // linear conditions and widened by far more than the solving rounds; first > last for none.
    // With A_k = ex_k (y - oy_k) + ey_k ox_k, E_k = A_k - ey_k x.
    double inverse[3];
    for (int k = 0; k < 3; ++k) {
        inverse[k] = ey[k] != 0.0 ? 1.0 / ey[k] : 0.0;
    }
    const auto columnsWhere = [&](int32_t j, double turn, const double floor[3], int32_t& first, int32_t& last) {
        const double py = j + 0.5;
        double lo = i0 + 0.5;
        double hi = i1 + 0.5;
        for (int k = 0; k < 3; ++k) {
            // turn (A_k - ey_k x) >= floor_k, that is turn ey_k x <= A_k turn - floor_k.
            const double limit = (ex[k] * (py - oy[k]) + ey[k] * ox[k]) * turn - floor[k];
            const double slope = ey[k] * turn;
            if (slope > 0.0) {
                hi = std::min(hi, limit * inverse[k] * turn);
            } else if (slope < 0.0) {
                lo = std::max(lo, limit * inverse[k] * turn);
            } else if (limit < 0.0) {
                hi = lo - 1.0;
            }
        }
        first = std::max(i0, static_cast<int32_t>(std::ceil(lo - 0.5 - 1e-6)));
        last = std::min(i1, static_cast<int32_t>(std::floor(hi - 0.5 + 1e-6)));
    };
    const double nearest = std::min({a.z - a.zBound, b.z - b.zBound, c.z - c.zBound}) - kDepthRounding;
    const size_t stride = static_cast<size_t>(buffer.mWidth);
    // Row j of the buffer, indexed by i - x.
    const auto rowOf = [&buffer, stride](int32_t j) {
        return buffer.mDepth.data() + static_cast<size_t>(j - buffer.mY) * stride;
    };
    // Most triangles reach a centre or two: their box is walked, larger ones row by row.
    const bool small = (i1 - i0 + 1) * (j1 - j0 + 1) <= 6;
    if (mDepthUse->test && buffer.mWritten) {
        // Behind by two steps of the buffer at every centre it may cover, in either turn: the
        // buffer's rounding of both depths cannot make them equal.
        const float limit = static_cast<float>(nearest - 2.0 * buffer.mQuantum);
        const double floor[3] = {-margin[0], -margin[1], -margin[2]};
        bool hidden = true;
        for (int32_t j = j0; j <= j1 && hidden; ++j) {
            const float* row = rowOf(j);
            if (small) {
                for (int32_t i = i0; i <= i1 && hidden; ++i) {
                    hidden = row[i - buffer.mX] < limit || surelyOutside(i, j);
                }
                continue;
            }
            for (const double turn : {1.0, -1.0}) {
                int32_t first = 0;
                int32_t last = -1;
                columnsWhere(j, turn, floor, first, last);
                for (int32_t i = first; i <= last && hidden; ++i) {
                    hidden = row[i - buffer.mX] < limit;
                }
            }
        }
        if (hidden) {
            return true;
        }
    }
    if (!mDepthUse->write || !solid || mDepthUse->facing == 2) {
        return false;
    }
    // Only a triangle the clip volume leaves whole covers every centre inside it.
    const double farthest = std::max({a.z + a.zBound, b.z + b.zBound, c.z + c.zBound}) + kDepthRounding;
    if (!(nearest > 0.0 && farthest < 1.0)) {
        return false;
    }
    float depth = static_cast<float>(farthest);
    if (static_cast<double>(depth) < farthest) {
        depth = std::nextafter(depth, HUGE_VALF);  // rounded up, never nearer
    }
    // A centre is surely inside when all three edge functions are surely of the sign of the
    // triangle's turn (which is then sure as well); only faces that are drawn write.
    const double area = ex[0] * ey[2] * -1.0 + ey[0] * ex[2];
    const int8_t turn = area > 0.0 ? 1 : (area < 0.0 ? -1 : 0);
    if (turn == 0 || (mDepthUse->facing != 0 && mDepthUse->facing != turn)) {
        return false;
    }
    const auto inside = [&](int32_t i, int32_t j) {
        return edge(0, i, j) * turn > margin[0] && edge(1, i, j) * turn > margin[1] &&
               edge(2, i, j) * turn > margin[2];
    };
    for (int32_t j = j0; j <= j1; ++j) {
        float* row = rowOf(j);
        int32_t first = i0;
        int32_t last = i1;
        if (!small) {
            columnsWhere(j, turn, margin, first, last);
        }
        // The solved columns, trimmed until both ends pass the exact test: the conditions are
        // linear, so every centre between two that pass passes.
        while (first <= last && !inside(first, j)) {
            ++first;
        }
        while (last >= first && !inside(last, j)) {
            --last;
        }
        for (int32_t i = first; i <= last; ++i) {
            row[i - buffer.mX] = std::min(row[i - buffer.mX], depth);
        }
        buffer.mWritten = buffer.mWritten || first <= last;
    }
    return false;
}

const std::vector<uint32_t>& cPixelCoverage::coveringIndices(const cGeometryNode& mesh,
                                                              const std::vector<cTriangleRange>& ranges,
                                                              const cPixelGrid& grid, const cDepthUse* depth)
{
    return covering(mesh, mesh.getPositions().data(), nullptr, mesh.getPositions().size(),
                    positionReach(mesh.getCullingChunks()), 0.0, ranges, grid, depth);
}

const std::vector<uint32_t>& cPixelCoverage::coveringIndices(const cGeometryNode& mesh,
                                                              const cStagePlacement& placement,
                                                              const std::vector<cTriangleRange>& ranges,
                                                              const cPixelGrid& grid, const cDepthUse* depth)
{
    const size_t vertexCount = mesh.getPositions().size();
    const double slack = placement.slack;
    const double reach = placement.reach + slack;
    if (placement.positions.size() != vertexCount || !(slack >= 0.0) || !(placement.reach >= 0.0) ||
        !std::isfinite(reach)) {
        // Nothing can be told: every valid triangle of the mesh is kept.
        return covering(mesh, mesh.getPositions().data(), nullptr, vertexCount, HUGE_VAL, 0.0, ranges, grid, depth);
    }
    const std::vector<uint32_t>& aliases = mesh.getPositionAliases();
    return covering(mesh, placement.positions.data(), aliases.size() == vertexCount ? aliases.data() : nullptr,
                    vertexCount, reach, slack, ranges, grid, depth);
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
    for (int k = 0; k < 16; ++k) {
        mModelview[k] = grid.modelview[k];
    }
    for (int k = 0; k < 4; ++k) {
        mProjectionZ[k] = grid.projection[k * 4 + 2];
        mProjectionW[k] = grid.projection[k * 4 + 3];
    }
    for (int k = 0; k < 3; ++k) {
        mEyeError[k] = kProductRounding * eye[k] + eyeSlack[k];
    }
    mPerspective = mProjectionZ[0] == 0.0 && mProjectionZ[1] == 0.0 && mProjectionW[0] == 0.0 &&
                   mProjectionW[1] == 0.0 && mProjectionW[3] == 0.0 && mProjectionW[2] != 0.0;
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
            if (mDepthUse) {
                const std::vector<uint8_t>* solid = mDepthUse->solidVertices;
                const bool solidTriangle = !solid || ((*solid)[t[0]] && (*solid)[t[1]] && (*solid)[t[2]]);
                if (hiddenByDepth(a, b, c, solidTriangle)) {
                    ++mHidden;
                    continue;
                }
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
                                                       const cPixelGrid& grid, const cDepthUse* depth)
{
    const std::vector<cTriangle>& triangles = mesh.getTriangles();
    const bool judged = setGrid(grid, reach, slack);
    mHidden = 0;
    // The depth buffer is used only for the viewport it is kept for, and per-vertex flags only
    // when there is one for every vertex.
    const bool depthUsable = depth && depth->depth && (depth->test || depth->write) &&
                             depth->depth->mValid && depth->depth->mX == grid.x && depth->depth->mY == grid.y &&
                             depth->depth->mWidth == grid.width && depth->depth->mHeight == grid.height &&
                             (!depth->solidVertices || depth->solidVertices->size() >= vertexCount);
    mDepthUse = depthUsable ? depth : nullptr;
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
    mDepthUse = nullptr;
    return mIndices;
}

} // namespace qvr
