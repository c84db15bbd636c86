// The longest scene, shown twice: a tree of tubes swept along random splines and repeated by four
// turned links, a ring of city blocks, a cloud of points, a field of rain quads and, in its second
// stretch, three pictures in turn.
#pragma once

#include "demo/seedMorph.h"
#include "math/cTcbController.h"
#include "scene/cGeometryNode.h"
#include "scene/cLinkNode.h"

#include <vector>

namespace demo {

//! Rings per tube are kTubeSegments + 1, each of kTubeSides vertices.
constexpr int32_t kTubeSegments = 70;
constexpr int32_t kTubeSides = 14;
constexpr int32_t kTubeDeepestLevel = 4;

struct cExtrusionScene {
    qvr::cGeometryNode* tubes = nullptr;
    qvr::cLinkNode* linkA = nullptr;
    qvr::cLinkNode* linkB = nullptr;
    qvr::cLinkNode* linkC = nullptr;
    qvr::cLinkNode* linkD = nullptr;
    qvr::cSpatialNode* water = nullptr;
    qvr::cGeometryNode* ring = nullptr;
    qvr::cGeometryNode* cloud = nullptr;
    qvr::cGeometryNode* rain = nullptr;
    qvr::cGeometryNode* fadeQuad = nullptr;
    qvr::cGeometryNode* picture35 = nullptr;
    qvr::cGeometryNode* picture36 = nullptr;
    qvr::cGeometryNode* picture37 = nullptr;
    //! "Box01" of the ring's block file (building only).
    qvr::cGeometryNode* blockTemplate = nullptr;
    float clock = 0.0f;
    float growth0 = 0.0f;
    float growth1 = 0.0f;
    float growth2 = 0.0f;
    float growth3 = 0.0f;
    int32_t viewIndex = 0;
    bool logoOn = false;
    cSeedMorph ringMorph;
    //! The tube mesh's lowest v per segment, taken on the first frame that shows the tubes.
    std::vector<float> segmentLowest;
};
cExtrusionScene& extrusionScene();

void buildExtrusionScene();
//! 500 blocks of "oneblock.qvs" on a ring of radius 8000.
void buildExtrusionCity();
//! Grows one tube from startPoint and, below the deepest level, three children from its end.
void buildExtrusionMesh(int32_t level, float startV, const qvr::cVec3f& startPoint);
//! Sweeps a ring of kTubeSides vertices along spline into mesh, kTubeSegments + 1 rings.
void buildTube(const qvr::cTcbController& spline, qvr::cGeometryNode& mesh, int32_t level,
               float extra, float startV);
//! The triangles of a tube mesh (tubes built one after another by buildTube) that the tube
//! shader can draw at this growth: it discards every fragment whose v lies beyond the growth, so
//! a segment whose vertices all lie beyond it gives no fragment and is left out. Contiguous runs
//! are merged; a mesh not laid out as whole tubes gives one range of every triangle.
std::vector<qvr::cTriangleRange> grownTubeTriangles(const qvr::cGeometryNode& tubes, float growth);
//! The same from the lowest v of every segment (tubeSegmentLowest), which never changes.
std::vector<qvr::cTriangleRange> grownTubeTriangles(const std::vector<float>& segmentLowest, float growth);
//! The lowest v of every tube segment, tube after tube; empty for a mesh not laid out as whole tubes.
std::vector<float> tubeSegmentLowest(const qvr::cGeometryNode& tubes);
//! The angle of side j of a tube ring; the side at exactly half a turn is nudged off it.
float tubeSideAngle(int32_t side);
//! 1000 points in a 10 x 10 x 10 grid above the scene.
void buildBallCloud();
//! 4000 turned quads over the scene.
void buildRain();
//! Runs in [kRainStartMs, kIceTreeStartMs) and [kTubesStartMs, kTitleCityStartMs); the flags show
//! rain, tubes, cloud.
void updateExtrusionScene(int32_t rainOn, int32_t tubesOn, int32_t cloudOn);
void hideExtrusionScene();

} // namespace demo
