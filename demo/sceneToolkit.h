// What every scene is built from. The pieces have headers of their own: mesh data and the
// loading of mesh files (meshToolkit.h), material variables, fades and overlay quads
// (materialToolkit.h), the shared cameras and passes (sharedCameras.h). Here: the constants,
// visibility of several nodes, and random draws as the scenes write them.
#pragma once

#include "demo/materialToolkit.h"
#include "demo/meshToolkit.h"
#include "demo/sharedCameras.h"
#include "math/constants.h"
#include "scene/cSpatialNode.h"

#include <cstdint>
#include <initializer_list>

namespace demo {

using qvr::kPi;
constexpr float kTwoPi = 6.28318531f;

//! setVisible on each node, in order.
void setVisible(std::initializer_list<qvr::cSpatialNode*> nodes, bool visible);

//! Random draws as the scenes write them: randomInt() % n, and that over n as a fraction.
int32_t randomBelow(int32_t n);
float randomFraction(int32_t n);

} // namespace demo
