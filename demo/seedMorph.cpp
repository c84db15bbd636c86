// The seed morph of a block field.
#include "demo/seedMorph.h"

#include "demo/sceneToolkit.h"

namespace demo {

using namespace qvr;

void reseedBlocks(cSpatialNode* node, cSeedMorph& morph, int32_t spread, int32_t minimum)
{
    // The fraction comes in steps of 1/500. Multiplied by kTwoPi, it gives the new target seed.
    const float a = randomFraction(500);
    morph.fromSeed = morph.toSeed;
    morph.toSeed = a * kTwoPi;
    // With spread 300 and minimum 100, a draw of 42 gives an interval of 142 ms.
    morph.interval = randomBelow(spread) + minimum;
    morph.timer = 0;
    setVertexFloat(node, "toSeed", morph.toSeed);
    setVertexFloat(node, "fromSeed", morph.fromSeed);
}

void setSeedProgress(cSpatialNode* node, const cSeedMorph& morph, float clock)
{
    // The interval must not be zero. For example, a timer of 71 over 142 gives seedT 0.5.
    setVertexFloat(node, "seedT", static_cast<float>(morph.timer) / static_cast<float>(morph.interval));
    setFragmentFloat(node, "anim", clock * 0.1f);
}

} // namespace demo
