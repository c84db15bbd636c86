// The scene toolkit's own small helpers: visibility of several nodes at once and random draws.
#include "demo/sceneToolkit.h"

#include "math/random.h"

namespace demo {

using namespace qvr;

void setVisible(std::initializer_list<cSpatialNode*> nodes, bool visible)
{
    for (cSpatialNode* node : nodes) {
        node->setVisible(visible);
    }
}

int32_t randomBelow(int32_t n)
{
    return randomInt() % n;
}

float randomFraction(int32_t n)
{
    return static_cast<float>(randomInt() % n) / static_cast<float>(n);
}

} // namespace demo
