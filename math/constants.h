// Constants the engine, the demo and the content generator share.
#pragma once

namespace qvr {

constexpr float kPi = 3.14159265358979f;

} // namespace qvr
