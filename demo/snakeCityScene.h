// The opening scene: a camera gliding over the water beside a winding street of 500 blocks, the
// title, two fades with view changes, and a snake of 5000 blocks moving under the camera.
#pragma once

#include "demo/seedMorph.h"
#include "scene/cCameraNode.h"
#include "scene/cGeometryNode.h"

namespace demo {

struct cSnakeCityScene {
    qvr::cSpatialNode* water = nullptr;
    qvr::cGeometryNode* city = nullptr;
    qvr::cGeometryNode* snake = nullptr;
    qvr::cGeometryNode* titleQuad = nullptr;
    qvr::cGeometryNode* fadeQuad = nullptr;
    qvr::cCameraNode* camera = nullptr;
    //! "Box01" of the block file loaded last (building only).
    qvr::cGeometryNode* blockTemplate = nullptr;
    float clock = 0.0f;
    int32_t viewIndex = 0;
    bool cityMorphOn = false;
    cSeedMorph cityMorph;
    cSeedMorph snakeMorph{0, 1200, 1.0f, 0.0f};
};
cSnakeCityScene& snakeCityScene();

void buildSnakeCityScene();
//! The street: 500 copies of "Box01" of "oneblock.qvs", each placed by its "displace" value.
void buildCityBlocks();
//! The snake: 100 rows of 50 copies of "Box01" of "ablock.QVS".
void buildSnake();
//! Runs in [kSnakeCityStartMs, kSculptureStartMs).
void updateSnakeCityScene();
void hideSnakeCityScene();

} // namespace demo
