// The corridor scene: sweeps, letters, splashes, falling water and the camera's flight.
#include "demo/corridorScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"
#include "scene/cLinkNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace demo {

using namespace qvr;

namespace {

// Keys for the profile (a loop around a square of side 20 in the xy plane that stops half a unit
// short of its start), the path (a circle of radius 190 in xz, 51 keys at t = i/50 with a small
// rise in y), and the two rails, each 4.3 to one side of the path and 2.2 below it.
void addCorridorKeys(cCorridorScene& s)
{
    const float profileTimes[] = {0.0f, 0.2f, 0.4f, 0.7f, 0.8f, 1.0f};
    const cVec3f profilePoints[] = {{0, -10, 0}, {10, -10, 0}, {10, 10, 0},
                                    {-10, 10, 0}, {-10, -10, 0}, {-0.5f, -10, 0}};
    for (int32_t i = 0; i < 6; ++i) {
        s.profile.addKey(makeKey(profileTimes[i], profilePoints[i]));
    }
    for (int32_t i = 0; i <= 50; ++i) {
        const float t = static_cast<float>(i) / 50.0f;
        const float a = kTwoPi * static_cast<float>(i) / 50.0f;
        const cVec3f p(190.0f * std::sin(a), 10.0f * std::sin(0.005f * static_cast<float>(i)),
                       190.0f * std::cos(a));
        s.path.addKey(makeKey(t, p));
        s.leftRail.addKey(makeKey(t, cVec3f(p.x - 4.3f, p.y - 2.2f, p.z)));
        s.rightRail.addKey(makeKey(t, cVec3f(p.x + 4.3f, p.y - 2.2f, p.z)));
    }
    // After the loop each rail gets a second key at time 0, at x ±5.3, y -2.5, z 0, beside the one
    // the loop gave it.
    s.leftRail.addKey(makeKey(0.0f, cVec3f(-5.3f, -2.5f, 0.0f)));
    s.rightRail.addKey(makeKey(0.0f, cVec3f(5.3f, -2.5f, 0.0f)));
}

// The path's direction at s from a forward difference; where the path stands still (at and past
// its last key) the previous direction is kept instead of normalising a zero vector.
cVec3f forwardDirection(const cTcbController& path, float s, const cVec3f& previous)
{
    cVec3f d = path.evaluate(s + 0.00001f);
    d.subtract(path.evaluate(s));
    d.divide(0.00001f);
    if (d.lengthSquared() <= 1e-12f) {
        return previous;
    }
    d.normalize();
    return d;
}

// Joins ring a to ring b (vertices a..a+samples-1 and b..b+samples-1) with two triangles per
// column. next wraps modulo samples, so with 100 samples column 99 pairs with column 0 and the
// ring closes.
void addRingTriangles(std::vector<cTriangle>& triangles, uint32_t a, uint32_t b, uint32_t samples)
{
    for (uint32_t i = 0; i < samples; ++i) {
        const uint32_t next = (i + 1) % samples;
        triangles.push_back({a + i, a + next, b + i});
        triangles.push_back({a + next, b + next, b + i});
    }
}

// Twenty falling-water ribbons spread round the corridor's circle of radius 190 and shifted by
// side along x. Each drops along four keys from y 12 to y -7 with a random half width, and all are
// appended to the one waterCreak node.
void addWaterCreaks(cCorridorScene& s, float side)
{
    for (int32_t m = 0; m < 20; ++m) {
        const float a = randomFraction(50) + static_cast<float>(m) / 20.0f;
        const float x = 190.0f * std::sin(kTwoPi * a) + side;
        const float z = 190.0f * std::cos(kTwoPi * a);
        cTcbController fall;
        fall.addKey(makeKey(0.0f, cVec3f(x, 12, z)));
        fall.addKey(makeKey(0.4f, cVec3f(x, 5, z)));
        fall.addKey(makeKey(0.7f, cVec3f(x, 0, z)));
        fall.addKey(makeKey(1.0f, cVec3f(x, -7, z)));
        buildWaterCreak(s.waterCreak, fall, 50, randomFraction(5) + 0.35f);
    }
}

// Assigns rather than appends: the glow pass's exclusion list becomes exactly these four nodes.
// The update calls this again each frame.
void setGlowExclusions(cCorridorScene& s)
{
    cRenderPass& glow = glowPass();
    glow.exclude = {s.water, s.splashLeft, s.splashRight, s.waterCreak};
}

} // namespace

cCorridorScene& corridorScene()
{
    return demoStateOf<cCorridorScene>();
}

void announceSweepBuilt()
{
    std::printf("dude\n");
}

void announceCorridorBuilt()
{
    std::printf("all should be good\n");
}

void listRibbonVertices(const cGeometryNode& ribbons)
{
    for (const cVec3f& p : ribbons.getPositions()) {
        std::printf("%g %g %g\n", p.x, p.y, p.z);
    }
    std::fflush(stdout);
}

// Profile points are taken at i/profileSamples, so t = 1 is never sampled. Each normal except the
// first is the edge from the previous point, made perpendicular and negated. Along the path one
// rotation is carried from step to step, and each step turns it by the angle between the last
// direction and the new one, so the profile follows the curve without twisting about it. Ring k
// holds vertices k*samples to k*samples + samples - 1. With 100 samples and 1000 steps that is
// 1001 rings, 100100 vertices, and 200000 triangles plus 200 closing ones.
void buildSweep(int32_t profileSamples, int32_t pathSteps, const cVec3f& startDirection,
                cGeometryNode& mesh, const cVec3f& firstProfileNormal, bool closed)
{
    cCorridorScene& s = corridorScene();
    std::vector<cVec3f> points;
    std::vector<cVec3f> normals;
    for (int32_t i = 0; i < profileSamples; ++i) {
        points.push_back(s.profile.evaluate(static_cast<float>(i) / static_cast<float>(profileSamples)));
        if (i == 0) {
            normals.push_back(firstProfileNormal);
        } else {
            cVec3f edge = points[i];
            edge.subtract(points[i - 1]);
            normals.push_back(perpendicularOf(edge.normalized()).scaled(-1.0f));
        }
    }
    announceSweepBuilt();

    // operator[] on the attribute maps creates each array when it is missing. These arrays are
    // filled in step with the positions, one entry each per vertex pushed below.
    cVec3Array& tangents = mesh.getVec3Attributes()["tangent"];
    cVec3Array& meshNormals = mesh.getVec3Attributes()["normals"];
    cVec2Array& texCoords = mesh.getVec2Attributes()["texCoord1"];
    const uint32_t samples = static_cast<uint32_t>(profileSamples);
    cVec3f d = startDirection;
    cQuaternion rotation;
    for (int32_t k = 0; k <= pathSteps; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(pathSteps);
        const cVec3f p = s.path.evaluate(t);
        const cVec3f direction = forwardDirection(s.path, t, d);
        // The clamp keeps acos defined when rounding puts the dot product of two unit vectors just
        // past ±1. Angles below 0.000001 leave both the rotation and d as they are.
        const float angle = std::acos(std::clamp(direction.dot(d), -1.0f, 1.0f));
        if (std::fabs(angle) > 0.000001f) {
            cQuaternion turn;
            turn.setAxisAngle(angle, d.cross(direction).normalized());
            d = direction;
            rotation = turn.multiply(rotation);
        }
        for (int32_t i = 0; i < profileSamples; ++i) {
            mesh.getPositions().push_back(rotation.rotateVector(points[i]).plus(p));
            texCoords.push_back({static_cast<float>(i) / static_cast<float>(profileSamples), t});
            meshNormals.push_back(rotation.rotateVector(normals[i]));
            tangents.push_back(direction);
        }
        // Ring 0 has no ring before it; from k = 1 on, each ring is joined to the previous one.
        if (k >= 1) {
            addRingTriangles(mesh.getTriangles(), (k - 1) * samples, k * samples, samples);
        }
    }
    // Joins the last ring (index pathSteps) back to ring 0, for a path whose end meets its start.
    if (closed) {
        addRingTriangles(mesh.getTriangles(), static_cast<uint32_t>(pathSteps) * samples, 0, samples);
    }
}

// Each character is looked up by a one-character name in the charset. A character without a glyph
// adds no link but still advances at by spacing, which leaves a gap. Each link sits at at + 0.1 on
// path, shifted sideways by randomBelow(20) * 0.25 - 2.5 and down by 1. It is scaled by 3, with x
// and z doubled on top, and turned -45 degrees about y. With spacing 0.005, the greeting's 26
// characters span path times 0.1 to 0.225.
void buildLetters(cSpatialNode*& outGroup, const std::string& text, const cTcbController& path,
                  float spacing)
{
    cScenegraph& graph = demoScenegraph();
    cCorridorScene& s = corridorScene();
    outGroup = graph.createSpatialNode();
    graph.getRoot()->addChild(outGroup);
    float at = 0.0f;
    for (char c : text) {
        cSpatialNode* glyph = s.charset->findByName(std::string(1, c));
        if (glyph) {
            cLinkNode* link = graph.createLinkNode();
            link->setLinkTarget(glyph);
            const float jitter = static_cast<float>(randomBelow(20)) * 0.25f - 2.5f;
            link->setPosition(path.evaluate(at + 0.1f).plus(cVec3f(jitter, -1.0f, 0.0f)));
            link->scale.scale(3.0f);
            link->scale.x *= 2.0f;
            link->scale.z *= 2.0f;
            // The material goes to the shared glyph, not the link, so every link to that glyph
            // shows it; it is loaded again for each occurrence of the character.
            loadMaterial(glyph, "Assets/Mat/letter.mat");
            link->getRotation().setAxisAngle(-kPi / 4.0f, cVec3f(0.0f, 1.0f, 0.0f));
            outGroup->addChild(link);
        }
        at += spacing;
    }
}

// Builds 4000 copies of a 4.8-unit textured square at rail positions t = i/4000. Each copy is
// nudged by dx (randomFraction(5) - 0.5) and dy (randomBelow(20)/5 - 2, then 1.2 lower) and turned
// about y by a random angle. Copies are built in a local mesh and appended to out one at a time.
void buildSplash(const cTcbController& rail, cGeometryNode*& out)
{
    cScenegraph& graph = demoScenegraph();
    out = graph.createGeometryNode();
    out->getName() = "splash";
    // Creates the empty tex1 array on the node before any copy is appended.
    out->getVec2Attributes()["tex1"];
    cMeshData quad;
    quad.positions = {{-2.4f, -2.4f, 0}, {2.4f, -2.4f, 0}, {2.4f, 2.4f, 0}, {-2.4f, 2.4f, 0}};
    quad.vec2["tex1"] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.triangles = {{0, 1, 3}, {1, 2, 3}};
    for (int32_t i = 0; i < 4000; ++i) {
        const float t = static_cast<float>(i) / 4000.0f;
        const float dx = randomFraction(5) - 0.5f;
        const float dy = static_cast<float>(randomBelow(20)) / 5.0f - 2.0f;
        const cVec3f p = rail.evaluate(t);
        cQuaternion turn;
        turn.setAxisAngle(randomFraction(400) * kTwoPi, cVec3f(0.0f, 1.0f, 0.0f));
        const cVec3f offset(p.x + dx, p.y + dy - 1.2f, p.z);
        cMeshData copy = quad;
        for (cVec3f& v : copy.positions) {
            v = turn.rotateVector(v).plus(offset);
        }
        appendMesh(*out, copy);
    }
    loadMaterial(out, "Assets/Mat/watersplash.mat");
    graph.getRoot()->addChild(out);
}

void buildWaterCreak(cGeometryNode*& out, const cTcbController& path, int32_t count, float halfWidth)
{
    // out is created (with its tex1 array and material, under the root) only while it is null.
    // Repeated calls therefore share one node, and each call appends one more ribbon.
    if (!out) {
        out = demoScenegraph().createGeometryNode();
        out->getVec2Attributes()["tex1"];
        loadMaterial(out, "Assets/Mat/watercreak.mat");
        demoScenegraph().getRoot()->addChild(out);
    }
    cMeshData ribbon;
    cVec2Array& tex = ribbon.vec2["tex1"];
    // Starts downward, so a path that stands still at its first key still yields a nonzero side
    // vector, (-1, 0, 0).
    cVec3f direction(0.0f, -1.0f, 0.0f);
    for (int32_t i = 0; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const cVec3f p = path.evaluate(t);
        direction = forwardDirection(path, t, direction);
        // side is perpendicular to both the direction and z and scaled to halfWidth. The pair sits
        // at p ± side, with u set to 0 and 1.
        const cVec3f side = direction.cross(cVec3f(0.0f, 0.0f, 1.0f)).normalized().scaled(halfWidth);
        ribbon.positions.push_back(p.plus(side));
        tex.push_back({0.0f, t});
        ribbon.positions.push_back(p.plus(side.scaled(-1.0f)));
        tex.push_back({1.0f, t});
        // Pair i is vertices 2i (plus side) and 2i + 1 (minus side). v = 2i - 1 makes the two
        // triangles span pair i - 1 and pair i; for example, i = 1 gives {0, 1, 2} and {1, 3, 2}.
        if (i >= 1) {
            const uint32_t v = static_cast<uint32_t>(2 * i - 1);
            ribbon.triangles.push_back({v - 1, v, v + 1});
            ribbon.triangles.push_back({v, v + 2, v + 1});
        }
    }
    appendMesh(*out, ribbon);
}

void buildCorridorScene()
{
    // Build order: corridor sweep, charset and letters, water, splashes, ribbons and fade quad,
    // then cameras and glow exclusions. Last of all everything is hidden until the update shows
    // it.
    cCorridorScene& s = corridorScene();
    cScenegraph& graph = demoScenegraph();
    s.greetings = {"personal greet to tarnwick"};
    s.corridor = graph.createGeometryNode();
    addCorridorKeys(s);
    buildSweep(100, 1000, cVec3f(0, 0, 1), *s.corridor, cVec3f(0, 1, 0), true);
    loadMaterial(s.corridor, "Assets/Mat/corri.mat");
    // Still: a draw may leave out the rings behind the camera and far to the sides (runs of one
    // step along the path each).
    s.corridor->buildCullingChunks(200, cCullingReach::still());
    markDrawOnly(*s.corridor);
    s.charset = loadMeshFile("Assets/charset.QVS", "buildCorridorScene");
    // Still: a draw may leave out the glyphs (and parts of them) outside the view.
    std::vector<cSpatialNode*> glyphs;
    s.charset->collectByType(kNodeGeometry, glyphs);
    for (cSpatialNode* glyph : glyphs) {
        static_cast<cGeometryNode*>(glyph)->buildCullingChunks(64, cCullingReach::still());
    }
    // Each greeting line becomes a hidden letter group; only the first group is then shown.
    for (const std::string& line : s.greetings) {
        cSpatialNode* group = nullptr;
        buildLetters(group, line, s.path, s.letterSpacing);
        group->setVisible(false);
        s.letterGroups.push_back(group);
    }
    s.letterGroups[0]->setVisible(true);

    s.water = graph.createGeometryNode();
    // The water reuses the corridor's profile and path, so it has the same ring shape, lowered by
    // 14 just after.
    buildSweep(100, 1000, cVec3f(0, 0, 1), *s.water, cVec3f(0, 1, 0), true);
    loadMaterial(s.water, "Assets/Mat/watercorr.mat");
    s.water->buildCullingChunks(200, cCullingReach::still());
    markDrawOnly(*s.water);
    graph.getRoot()->addChild(s.water);
    s.water->translate(cVec3f(0.0f, -14.0f, 0.0f));
    graph.getRoot()->addChild(s.corridor);
    buildSplash(s.leftRail, s.splashLeft);
    buildSplash(s.rightRail, s.splashRight);
    // The splash stage lifts a vertex by at most 0.8: runs of 50 quads leave the view with that
    // margin (the right rail's splashes stay on after the corridor, out of sight).
    s.splashLeft->buildCullingChunks(100, cCullingReach::within(0.8f));
    s.splashRight->buildCullingChunks(100, cCullingReach::within(0.8f));
    announceCorridorBuilt();

    addWaterCreaks(s, 4.0f);
    addWaterCreaks(s, -4.0f);
    listRibbonVertices(*s.waterCreak);
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 1.0f);

    makeMainCameraObjects();
    setGlowExclusions(s);
    // When makeReflectionCamera returns false, the shared reflection camera is put in look-at mode
    // and the reflection pass is limited to the main camera.
    if (!makeReflectionCamera(s.water, true)) {
        sharedObjects().reflectionCamera->lookAtMode = true;
        reflectionPass().mainCameraOnly = true;
    }
    hideCorridorScene();
}

void hideCorridorScene()
{
    cCorridorScene& s = corridorScene();
    setVisible({s.water, s.splashLeft, s.waterCreak, s.corridor, s.fadeQuad}, false);
}

void updateCorridorScene()
{
    cCorridorScene& s = corridorScene();
    s.fadeQuad->setVisible(true);
    // The fade quad ramps from 1 to 0 over the scene's first second and back to 1 over the two
    // seconds before the tubes start.
    fadeToColorRamp(s.fadeQuad, kCorridorStartMs, kCorridorStartMs + 1000, 1.0f, 0.0f);
    fadeToColorRamp(s.fadeQuad, kTubesStartMs - 2000, kTubesStartMs, 0.0f, 1.0f);
    cCameraNode* camera = activateMainCamera();
    reflectionPass().mainCameraOnly = true;
    // clock gains 0.007 per ms, which is 7 per second. It drives the camera's bob and roll and the
    // shader animations below.
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.007f;
    setGlowExclusions(s);
    setVisible({s.water, s.splashLeft, s.waterCreak, s.corridor}, true);
    s.letterGroups[s.groupIndex]->setVisible(true);

    // pathPos gains 0.02 per second at pathSpeed 0.02, so running from 0 to the wrap at 1.5 takes
    // 75 seconds. The initial 1.89 is already past 1.5, so the first update wraps at once to 0 and
    // steps groupIndex; with one greeting the index stays 0.
    s.pathPos += static_cast<float>(demoFrameTimeMs) * 0.001f * s.pathSpeed;
    if (s.pathPos >= 1.5f) {
        s.pathPos = 0.0f;
        s.letterGroups[s.groupIndex]->setVisible(false);
        s.groupIndex = (s.groupIndex + 1) % static_cast<int32_t>(s.letterGroups.size());
        s.letterGroups[s.groupIndex]->setVisible(true);
    }
    const float c = s.clock;
    // The eye is on the path, raised by 1.8 ± 1 (the sine of 0.08 c), and looks at the path 0.01
    // further on.
    cVec3f position = s.path.evaluate(s.pathPos).plus(cVec3f(0.0f, std::sin(0.08f * c) + 1.8f, 0.0f));
    const cVec3f target = s.path.evaluate(s.pathPos + 0.01f);
    if (demoTimeMs >= kCorridorStartMs + 29000) {  // the camera sinks into the water
        // From 29 s into the scene, sink grows by 4 units per second and lowers the eye, but never
        // below y -8.
        s.sink += static_cast<float>(demoFrameTimeMs) * 0.004f;
        position.y = std::max(position.y - s.sink, -8.0f);
    }
    // A slowly wandering up vector tilts the camera about its view.
    const cVec3f up(std::sin(0.01f * c), 0.5f * std::cos(0.031f * c) + 0.6f, std::sin(0.04f * c));
    aimCamera(camera, position, target, up);

    setFragmentFloat(s.corridor, "anim2", c * 0.001f);
    setFragmentFloat(s.water, "anim", c * 3.4f);
    setVertexFloat(s.splashLeft, "anim", c * 5.0f);
    setFragmentFloat(s.waterCreak, "anim2", c * 8.4f);
}

} // namespace demo
