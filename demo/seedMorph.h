// The seed morph of a block field: its material's vertex stage moves every block from one random
// seed to the next over an interval, and a new target is drawn when the interval is up.
#pragma once

#include "scene/cSpatialNode.h"

#include <cstdint>

namespace demo {

struct cSeedMorph {
    //! ms since the current target was drawn.
    int32_t timer = 0;
    //! ms the move from fromSeed to toSeed takes.
    int32_t interval = 200;
    float toSeed = 1.0f;
    float fromSeed = 0.0f;
};

//! A new random seed target: the old target becomes the start, the next interval is minimum + a
//! draw below spread, the timer restarts; the node's "toSeed" and "fromSeed" are set.
void reseedBlocks(qvr::cSpatialNode* node, cSeedMorph& morph, int32_t spread, int32_t minimum);
//! "seedT" = timer / interval (above 1 while the timer runs without reseeding), "anim" = clock / 10.
void setSeedProgress(qvr::cSpatialNode* node, const cSeedMorph& morph, float clock);

} // namespace demo
