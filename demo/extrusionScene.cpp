// The extrusion scene: tube tree, links, ring city, point cloud, rain, pictures and fades.
#include "demo/extrusionScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"

#include <algorithm>
#include <cmath>

namespace demo {

using namespace qvr;

namespace {

// An eighth of a turn in radians. The four links tilt by plus and minus this about z and x.
constexpr float kEighthTurn = 0.7853982f;

// A random offset per axis of (randomBelow(8000) - 4000) * 0.01; a draw of 6500 gives 25.
cVec3f jitter()
{
    const float x = static_cast<float>(randomBelow(8000) - 4000) * 0.01f;
    const float y = static_cast<float>(randomBelow(8000) - 4000) * 0.01f;
    const float z = static_cast<float>(randomBelow(8000) - 4000) * 0.01f;
    return cVec3f(x, y, z);
}

// Direction of the spline at t, pointing backwards along it. Where the spline stands still (past
// its last key) the previous direction is kept instead of normalising a zero vector.
cVec3f backwardDirection(const cTcbController& spline, float t, float step, const cVec3f& previous)
{
    // Points from the spline at t + step back to t.
    cVec3f d = spline.evaluate(t);
    d.subtract(spline.evaluate(t + step));
    if (d.lengthSquared() <= 1e-12f) {
        return previous;
    }
    d.normalize();
    return d;
}

// Joins consecutive rings of kTubeSides vertices for segments 0 to kTubeSegments - 2, two
// triangles per side, which gives kTubeTriangles per tube. There is no modulo, so the last side's
// a + k + 1 is the next ring's first vertex. base is the tube's first vertex.
void addTubeTriangles(cGeometryNode& mesh, uint32_t base)
{
    std::vector<cTriangle>& triangles = mesh.getTriangles();
    for (uint32_t s = 0; s < kTubeSegments - 1; ++s) {
        const uint32_t a = base + kTubeSides * s;
        const uint32_t b = base + kTubeSides * (s + 1);
        for (uint32_t k = 0; k < kTubeSides; ++k) {
            triangles.push_back({a + k, a + k + 1, b + k});
            triangles.push_back({a + k + 1, b + k + 1, b + k});
        }
    }
}

// An overlay quad showing picture id, starting with fadeToColor at 0.
cGeometryNode* addPicture(int32_t id)
{
    cGeometryNode* quad = nullptr;
    addOverlayQuad(quad);
    setPictureId(quad, id);
    setFragmentFloat(quad, "fadeToColor", 0.0f);
    return quad;
}

// Each row ramps one node's fadeToColor from `from` to `to` between its start and end in demo ms.
// The fade quad's rows bracket the starts of the rain, rain cloud, tubes, ice tree and title city
// parts.
void runFades(cExtrusionScene& s)
{
    struct cFade {
        cSpatialNode* node;
        int32_t start;
        int32_t end;
        float from;
        float to;
    };
    const cFade fades[] = {
        {s.fadeQuad, kRainStartMs, kRainStartMs + 2000, 1, 0},
        {s.fadeQuad, kRainCloudStartMs - 2000, kRainCloudStartMs, 0, 1},
        {s.fadeQuad, kRainCloudStartMs, kRainCloudStartMs + 1000, 1, 0},
        {s.fadeQuad, kIceTreeStartMs - 2000, kIceTreeStartMs, 0, 1},
        {s.fadeQuad, kTubesStartMs, kTubesStartMs + 2000, 1, 0},
        {s.fadeQuad, kTitleCityStartMs - 2000, kTitleCityStartMs, 0, 1},
        // The credits' pictures, each shown for five seconds between two-second fades.
        {s.picture35, kTubesStartMs + 2000, kTubesStartMs + 4000, 0, 1},
        {s.picture35, kTubesStartMs + 9000, kTubesStartMs + 11000, 1, 0},
        {s.picture36, kTubesStartMs + 13000, kTubesStartMs + 15000, 0, 1},
        {s.picture36, kTubesStartMs + 20000, kTubesStartMs + 22000, 1, 0},
        {s.picture37, kTubesStartMs + 24000, kTubesStartMs + 26000, 0, 1},
        {s.picture37, kTubesStartMs + 31000, kTubesStartMs + 33000, 1, 0},
    };
    for (const cFade& fade : fades) {
        fadeToColorRamp(fade.node, fade.start, fade.end, fade.from, fade.to);
    }
}

// The eye circles the origin at radius 3000, moving 0.2 radians per clock unit (about 31.4 s per
// lap at one unit per second), and always looks at the origin. From the rain cloud's start,
// viewIndex becomes 1, whose height is 4200 ± 1350; nothing here sets it back to 0.
void aimExtrusionCamera(cExtrusionScene& s)
{
    const float c = s.clock;
    cCameraNode* camera = demoScenegraph().getActiveCamera();
    camera->lookAtMode = true;
    const float x = 3000.0f * std::sin(0.2f * c);
    const float z = 3000.0f * std::cos(0.2f * c);
    const cVec3f views[2] = {{x, 350.0f, z}, {x, 1350.0f * std::sin(0.1f * c) + 4200.0f, z}};
    if (demoTimeMs >= kRainCloudStartMs) {
        s.viewIndex = 1;
    }
    aimCamera(camera, views[s.viewIndex], cVec3f(0.0f, 0.0f, 0.0f));
}

void morphRingSeeds(cExtrusionScene& s)
{
    // The timer adds each frame's ms, and once it reaches the interval the ring's blocks are
    // reseeded with 650 and 500 passed through. The seed progress follows the clock on every
    // frame.
    s.ringMorph.timer += demoFrameTimeMs;
    if (s.ringMorph.timer >= s.ringMorph.interval) {
        reseedBlocks(s.ring, s.ringMorph, 650, 500);
    }
    setSeedProgress(s.ring, s.ringMorph, s.clock);
}

} // namespace

cExtrusionScene& extrusionScene()
{
    return demoStateOf<cExtrusionScene>();
}

namespace {

// Per tube: kTubeSegments + 1 rings of kTubeSides vertices, two triangles per side per segment,
// and kTubeSegments - 1 joined segments.
constexpr uint32_t kTubeVertices = (kTubeSegments + 1) * kTubeSides;
constexpr uint32_t kSegmentTriangles = 2 * kTubeSides;
constexpr uint32_t kTubeTriangles = (kTubeSegments - 1) * kSegmentTriangles;

} // namespace

// Returns the lowest texCoord1 value of each segment's run of triangles, tube after tube. An empty
// result means the mesh does not match buildTube's layout: texCoord1 is missing, there are fewer
// coordinates than positions, the vertex count is not a multiple of kTubeVertices, or the triangle
// count is not tubeCount * kTubeTriangles.
std::vector<float> tubeSegmentLowest(const cGeometryNode& tubes)
{
    const auto uv = tubes.getVec2Attributes().find("texCoord1");
    const size_t vertices = tubes.getPositions().size();
    const size_t tubeCount = vertices / kTubeVertices;
    if (uv == tubes.getVec2Attributes().end() || uv->second.size() < vertices || vertices % kTubeVertices != 0 ||
        tubes.getTriangles().size() != tubeCount * kTubeTriangles) {
        return {};
    }
    // A segment's triangles join its two rings (and the seam reaches the next ring's first vertex).
    return lowestPerRun(tubes, "texCoord1", 1, kSegmentTriangles);
}

std::vector<cTriangleRange> grownTubeTriangles(const std::vector<float>& segmentLowest, float growth)
{
    // Beyond the growth by more than this, a vertex's v stays beyond it through any rounding of
    // the interpolation. Segments are numbered along each tube and tube after tube, as the
    // triangles are.
    constexpr float kMargin = 1.0f;
    // grownRanges receives the per-segment lowest values, the triangles per segment and the growth
    // plus the margin; the ranges it returns are what a copy draws.
    return grownRanges(segmentLowest, kSegmentTriangles, growth + kMargin, 0);
}

std::vector<cTriangleRange> grownTubeTriangles(const cGeometryNode& tubes, float growth)
{
    const std::vector<float> lowest = tubeSegmentLowest(tubes);
    if (lowest.empty()) {
        // The layout was not recognised, so one range covering every triangle is drawn.
        return {{0, static_cast<uint32_t>(tubes.getTriangles().size())}};
    }
    return grownTubeTriangles(lowest, growth);
}

float tubeSideAngle(int32_t side)
{
    // Each side gets its even share of a full turn, side / kTubeSides * 2π. Inside the narrow
    // window tested, the fixed value returned replaces it.
    const float angle = static_cast<float>(side) / static_cast<float>(kTubeSides) * kTwoPi;
    if (angle > 3.1415826535900457f && angle < 3.1416026535895405f) {
        return 3.1405926f;
    }
    return angle;
}

// Appends one tube along spline: kTubeSegments + 1 rings of kTubeSides vertices, indexed from
// base, the vertex count before the call. The up vector is carried from ring to ring by adding the
// new direction's perpendicular and renormalising, falling back to z when that sum nearly
// vanishes. The radius starts at 8 + 1.1 per level (level 2 gives 10.2) and widens by 0.1 per
// ring. Normals point inward. v runs from startV to startV + 70 + extra.
void buildTube(const cTcbController& spline, cGeometryNode& mesh, int32_t level, float extra, float startV)
{
    const uint32_t base = static_cast<uint32_t>(mesh.getPositions().size());
    cVec3f g = spline.evaluate(0.0f);
    g.subtract(spline.evaluate(0.0001f));
    g.normalize();
    cVec3f up = perpendicularOf(g);
    const float radius0 = static_cast<float>(level) * 1.1f + 8.0f;

    cVec3Array& positions = mesh.getPositions();
    cVec3Array& normals = mesh.getVec3Attributes()["normals"];
    cVec3Array& tangents = mesh.getVec3Attributes()["tangent"];
    cVec2Array& texCoords = mesh.getVec2Attributes()["texCoord1"];
    for (int32_t i = 0; i <= kTubeSegments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kTubeSegments);
        const cVec3f centre = spline.evaluate(t);
        g = backwardDirection(spline, t, 0.001f, g);
        cVec3f next = up.plus(perpendicularOf(g));
        up = next.lengthSquared() <= 0.00001f ? cVec3f(0.0f, 0.0f, 1.0f) : next.normalized();
        const float radius = static_cast<float>(i) * 0.1f + radius0;
        const cVec3f tangent = up.cross(g);
        for (int32_t j = 0; j < kTubeSides; ++j) {
            cQuaternion q;
            q.setAxisAngle(tubeSideAngle(j), g);
            const cVec3f r = q.rotateVector(up);
            positions.push_back(centre.plus(r.scaled(radius)));
            normals.push_back(r.scaled(-1.0f));
            texCoords.push_back({static_cast<float>(j) / kTubeSides, (70.0f + extra) * t + startV});
            tangents.push_back(tangent);
        }
    }
    addTubeTriangles(mesh, base);
}

// Builds one tube per call plus three recursive children from its end, down to kTubeDeepestLevel,
// so levels 0 to D hold (3^(D+1) - 1)/2 tubes (40 for D = 3). The seven spline keys run from
// startPoint along a random direction, with key i at (level + 1) * i * 50.2 (301.2 at level 0)
// plus jitter. Children start their v at 70 + startV + extra, where this tube's v ends, so v runs
// on unbroken up the tree. The values depend on draw order, so reordering these calls changes the
// tree.
void buildExtrusionMesh(int32_t level, float startV, const cVec3f& startPoint)
{
    if (level > kTubeDeepestLevel) {
        return;
    }
    cTcbController spline;
    spline.addKey({0.0f, startPoint});
    const float dx = static_cast<float>(randomBelow(800) - 300);
    // The upward component is 800 at level 0 and shrinks by 15 times level squared (560 at level
    // 4).
    const float dy = 800.0f - static_cast<float>(level * level) * 15.0f;
    const float dz = static_cast<float>(randomBelow(800) - 300);
    const cVec3f direction = cVec3f(dx, dy, dz).normalized();
    for (int32_t i = 1; i <= 6; ++i) {
        const cVec3f offset = jitter();
        cVec3f point = startPoint.plus(direction.scaled(static_cast<float>((level + 1) * i) * 50.2f));
        point.add(offset);
        spline.addKey({static_cast<float>(i) / 6.0f, point});
    }
    const float extra = static_cast<float>(randomBelow(1800));
    buildTube(spline, *extrusionScene().tubes, level, extra, startV);
    const cVec3f end = spline.evaluate(1.0f);
    for (int32_t child = 0; child < 3; ++child) {
        buildExtrusionMesh(level + 1, 70.0f + startV + extra, end);
    }
}

// Builds 500 blocks. Block i sits at 1.2 i radians on a circle of radius 8000, plus
// randomBelow(5000) - 2500 on each of x and z.
void buildExtrusionCity()
{
    cExtrusionScene& s = extrusionScene();
    s.ring = buildBlockField(assets::kOneBlockMesh, 500, assets::kCityBlocksMaterial, s.blockTemplate,
                             [](int32_t i) {
                                 const float a = static_cast<float>(i) * 1.2f;
                                 const float x = std::sin(a) * 8000.0f + static_cast<float>(randomBelow(5000) - 2500);
                                 const float z = std::cos(a) * 8000.0f + static_cast<float>(randomBelow(5000) - 2500);
                                 return std::array<float, 2>{x, z};
                             });
}

// Builds a 10 × 10 × 10 grid of 1000 points, spaced 50 apart: x and z from -250 to 200, y from
// 2000 to 2450. Each point is jittered.
void buildBallCloud()
{
    cExtrusionScene& s = extrusionScene();
    s.cloud = demoScenegraph().createGeometryNode();
    s.cloud->getName() = "lolpart";
    for (int32_t x0 = -250; x0 <= 200; x0 += 50) {
        for (int32_t z0 = -250; z0 <= 200; z0 += 50) {
            for (int32_t y0 = 2000; y0 <= 2450; y0 += 50) {
                const int32_t x = x0 + randomBelow(50) - 25;
                const int32_t y = y0 + randomBelow(50);
                const int32_t z = z0 + randomBelow(50) - 25;
                s.cloud->getPositions().push_back(cVec3f(x, y, z));
            }
        }
    }
    loadMaterial(s.cloud, "Assets/Mat/ballpart.mat");
    demoScenegraph().getRoot()->addChild(s.cloud);
}

// Builds 20 × 20 × 10 = 4000 quads of 680 × 1480 on a grid spaced 1800 in x and z and 600 in y.
// Each quad is jittered and turned about y by a random angle.
void buildRain()
{
    cExtrusionScene& s = extrusionScene();
    s.rain = demoScenegraph().createGeometryNode();
    s.rain->getName() = "lol";
    s.rain->getVec2Attributes()["tex1"];
    cMeshData quad;
    quad.positions = {{-340, -740, 0}, {340, -740, 0}, {340, 740, 0}, {-340, 740, 0}};
    quad.vec2["tex1"] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.triangles = {{0, 1, 3}, {1, 2, 3}};
    for (int32_t x0 = -18000; x0 <= 16200; x0 += 1800) {
        for (int32_t z0 = -18000; z0 <= 16200; z0 += 1800) {
            for (int32_t y0 = -3000; y0 <= 2400; y0 += 600) {
                const float x = static_cast<float>(x0 + randomBelow(3000) - 1500);
                const float y = static_cast<float>(y0 + randomBelow(5000) - 2500);
                const float z = static_cast<float>(z0 + randomBelow(3000) - 1500);
                cQuaternion turn;
                turn.setAxisAngle(randomFraction(400) * kTwoPi, cVec3f(0.0f, 1.0f, 0.0f));
                cMeshData copy = quad;
                for (cVec3f& p : copy.positions) {
                    p = turn.rotateVector(p).plus(cVec3f(x, y, z));
                }
                appendMesh(*s.rain, copy);
            }
        }
    }
    loadMaterial(s.rain, "Assets/Mat/rain.mat");
    demoScenegraph().getRoot()->addChild(s.rain);
}

void buildExtrusionScene()
{
    cExtrusionScene& s = extrusionScene();
    cScenegraph& graph = demoScenegraph();
    s.tubes = graph.createGeometryNode();
    s.tubes->getVec3Attributes()["normals"];
    s.tubes->getVec3Attributes()["tangent"];
    s.tubes->getVec2Attributes()["texCoord1"];
    buildExtrusionCity();
    buildExtrusionMesh(0, 1.0f, cVec3f(0.0f, -900.0f, 0.0f));
    // Bounds are computed once all the tubes are in.
    s.tubes->computeBounds();
    // Still: a draw may leave out the runs outside the view, a seventh of a tube each (ten
    // segments), never straddling two tubes.
    static_assert(kTubeTriangles % 7 == 0, "a tube's triangles split into seven runs");
    s.tubes->buildCullingChunks(kTubeTriangles / 7, cCullingReach::still());
    // Computed once here; each frame's grownTubeTriangles uses these values instead of reading the
    // mesh.
    s.segmentLowest = tubeSegmentLowest(*s.tubes);
    markDrawOnly(*s.tubes);
    loadMaterial(s.tubes, assets::kTubeMaterial);
    graph.getRoot()->addChild(s.tubes);

    // Four links to the tree. linkA keeps the tree's material, while links B to D have the tube
    // material loaded on themselves; each then tilts an eighth of a turn about z or x.
    cLinkNode** links[4] = {&s.linkA, &s.linkB, &s.linkC, &s.linkD};
    for (int32_t i = 0; i < 4; ++i) {
        *links[i] = graph.createLinkNode();
        (*links[i])->setLinkTarget(s.tubes);
        graph.getRoot()->addChild(*links[i]);
        if (i > 0) {
            loadMaterial(*links[i], assets::kTubeMaterial);
        }
    }
    s.water = loadWaterPlane("Assets/Mat/water.mat", false, "buildExtrusionScene", kWaterGridStep);
    s.linkA->getRotation().setAxisAngle(kEighthTurn, cVec3f(0, 0, 1));
    s.linkB->getRotation().setAxisAngle(-kEighthTurn, cVec3f(0, 0, 1));
    s.linkC->getRotation().setAxisAngle(kEighthTurn, cVec3f(1, 0, 0));
    s.linkD->getRotation().setAxisAngle(-kEighthTurn, cVec3f(1, 0, 0));

    buildBallCloud();
    buildRain();
    s.rain->setVisible(false);
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 1.0f);
    s.picture35 = addPicture(assets::kFirstCredit);
    s.picture37 = addPicture(assets::kThirdCredit);
    s.picture36 = addPicture(assets::kSecondCredit);

    // When makeMainCameraObjects returns false, the rain joins the glow exclusions. The reflection
    // camera follows the same pattern as in the corridor.
    if (!makeMainCameraObjects()) {
        glowPass().exclude.push_back(s.rain);
    }
    if (!makeReflectionCamera(s.water, true)) {
        sharedObjects().reflectionCamera->lookAtMode = true;
        reflectionPass().mainCameraOnly = true;
    }
}

void hideExtrusionScene()
{
    cExtrusionScene& s = extrusionScene();
    setVisible({s.tubes, s.linkA, s.linkB, s.linkC, s.linkD, s.ring, s.water, s.cloud, s.rain,
                s.fadeQuad, s.picture35, s.picture36, s.picture37},
               false);
}

// rainOn, tubesOn and cloudOn drive visibility, and any nonzero value means on.
void updateExtrusionScene(int32_t rainOn, int32_t tubesOn, int32_t cloudOn)
{
    cExtrusionScene& s = extrusionScene();
    setVisible({s.fadeQuad, s.picture37, s.picture36, s.picture35}, true);
    runFades(s);
    // clock gains 1 per second of frame time.
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.001f;
    reflectionPass().mainCameraOnly = true;
    setFragmentFloat(s.water, "anim", s.clock);
    demoRenderer().setClearColor(0.01f, 0.01f, 0.01f, 0.0f);

    setVisible({s.tubes, s.linkA, s.linkB, s.linkC, s.linkD}, tubesOn != 0);
    setVisible({s.ring, s.water}, true);
    s.cloud->setVisible(cloudOn != 0);
    s.rain->setVisible(rainOn != 0);
    demoRenderer().enableFaceCulling();
    activateMainCamera();

    const float c = s.clock;
    // length is 8960, so each growth swings between 520 and 18440; at c = 0, growth0 is 9480 and
    // growth1 is 18440.
    const float length = 70.0f * 4.0f * 32.0f;
    s.growth0 = length * std::sin(0.1f * c) + 520.0f + length;
    s.growth1 = length * std::cos(0.1f * c) + 520.0f + length;
    s.growth2 = length * std::cos(0.154f * c + 1.4f) + 520.0f + length;
    s.growth3 = length * std::sin(0.3f * c) + 520.0f + length;
    setFragmentFloat(s.tubes, "anim", s.growth0);
    setVertexFloat(s.tubes, "anim", s.growth0);
    setFragmentFloat(s.tubes, "glow", 0.0f);
    setVertexFloat(s.linkB, "anim", s.growth1);
    setVertexFloat(s.linkC, "anim", s.growth2);
    setVertexFloat(s.linkD, "anim", s.growth3);
    // Ranges are updated only while the tubes show; otherwise the last ones set stay in place.
    if (tubesOn != 0) {
        // Each copy draws only what its growth shows (segments worked out at build); linkA shares
        // the tree's own material.
        const std::vector<cTriangleRange> grown0 = grownTubeTriangles(s.segmentLowest, s.growth0);
        s.tubes->setTriangleRanges(grown0);
        s.linkA->setTriangleRanges(grown0);
        s.linkB->setTriangleRanges(grownTubeTriangles(s.segmentLowest, s.growth1));
        s.linkC->setTriangleRanges(grownTubeTriangles(s.segmentLowest, s.growth2));
        s.linkD->setTriangleRanges(grownTubeTriangles(s.segmentLowest, s.growth3));
    }
    aimExtrusionCamera(s);

    // Space writes 0.8 to logoShow when logoOn was set and 0 otherwise, then flips logoOn.
    if (demoInput().justPressed(eButton::kSpace)) {
        setFragmentFloat(s.rain, "logoShow", s.logoOn ? 0.8f : 0.0f);
        s.logoOn = !s.logoOn;
    }
    s.rain->setVisible(true);
    setVertexFloat(s.rain, "anim", c * 3350.0f);
    setFragmentFloat(s.rain, "anim2", c * 3.0f);
    setVertexFloat(s.cloud, "anim", c * 0.0003f);
    // Ring reseeding and seed progress run on every frame, whatever the flags.
    morphRingSeeds(s);
}

} // namespace demo
