// The snake city scene: street and snake blocks, title and fades, three camera views, seed morphs.
#include "demo/snakeCityScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"
#include "demo/snakeStage.h"

#include <cmath>

namespace demo {

using namespace qvr;

namespace {

// Advances both seed morphs by this frame's time and hands each its progress on the scene clock.
// The city block field reseeds only once cityMorphOn is set at the street view, while the snake
// reseeds even while it is hidden. Each field reseeds, with its own pair of bounds, on any frame
// where its timer has reached its interval.
void morphSeeds(cSnakeCityScene& s)
{
    s.cityMorph.timer += demoFrameTimeMs;
    if (s.cityMorphOn && s.cityMorph.timer >= s.cityMorph.interval) {
        reseedBlocks(s.city, s.cityMorph, 50, 300);
    }
    setSeedProgress(s.city, s.cityMorph, s.clock);

    s.snakeMorph.timer += demoFrameTimeMs;
    if (s.snakeMorph.timer >= s.snakeMorph.interval) {
        reseedBlocks(s.snake, s.snakeMorph, 650, 1500);
    }
    setSeedProgress(s.snake, s.snakeMorph, s.clock);
}

} // namespace

// Every function in this file reads and writes this one scene object taken from demoStateOf.
cSnakeCityScene& snakeCityScene()
{
    return demoStateOf<cSnakeCityScene>();
}

// Block i sits at t = 1.2 i, centred on x0 = 1000 sin t, at z = 48 t - 12000, and is pushed out by
// r = 2500 + randomBelow(5000). Even blocks go to x0 + r and odd ones to x0 - r, which gives two
// sides of a street. For example, i = 10 gives t = 12, x0 ≈ -537 and z = -11424. The street runs
// from z = -12000 up to about 16742 at i = 499.
void buildCityBlocks()
{
    cSnakeCityScene& s = snakeCityScene();
    s.city = buildBlockField(assets::kOneBlockMesh, 500, assets::kCityBlocksMaterial, s.blockTemplate,
                             [](int32_t i) {
                                 const float t = static_cast<float>(i) * 1.2f;
                                 const float x0 = std::sin(t) * 1000.0f;
                                 const float z = t * 48.0f - 12000.0f;
                                 const float r = static_cast<float>(randomBelow(5000) + 2500);
                                 return std::array<float, 2>{i % 2 == 0 ? x0 + r : x0 - r, z};
                             });
}

// Block i lies in a grid of 50 columns and 100 rows, 10 units apart. Block 0 is at (-250, -500)
// and block 4999 at (240, 490). The aliases mark each vertex that repeats an earlier corner within
// its run of equal "displace" values.
void buildSnake()
{
    cSnakeCityScene& s = snakeCityScene();
    s.snake = buildBlockField("Assets/ablock.QVS", 100 * 50, "Assets/Mat/snake.mat", s.blockTemplate,
                              [](int32_t i) {
                                  const float column = static_cast<float>(i % 50);
                                  const float row = static_cast<float>(i / 50);
                                  return std::array<float, 2>{column * 10.0f - 250.0f,
                                                              row * 10.0f - 500.0f};
                              });
    s.snake->setPositionAliases(sharedCornerAliases(*s.snake));
}

// The snake stays hidden until the snake view turns it on, and the final hide leaves the whole
// scene off until its segment runs. If an earlier builder already made the shared cameras, both
// calls return false. The glow pass's exclude list is then emptied, and the existing reflection
// camera is switched to look-at mode for the whole scene, with the water added to its exclude
// list.
void buildSnakeCityScene()
{
    cSnakeCityScene& s = snakeCityScene();
    buildCityBlocks();
    buildSnake();
    s.snake->setVisible(false);
    s.water = loadWaterPlane(assets::kMirrorWaterMaterial, true, "buildSnakeCityScene");
    addOverlayQuad(s.titleQuad);
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.titleQuad, "fadeToColor", 1.0f);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 0.0f);
    hideSnakeCityScene();

    if (!makeMainCameraObjects()) {
        glowPass().exclude.clear();
    }
    if (!makeReflectionCamera(s.water, false)) {
        sharedObjects().reflectionCamera->lookAtMode = true;
        reflectionPass().mainCameraOnly = false;
        reflectionPass().exclude.push_back(s.water);
    }
}

// Hides the scene's five nodes; the cameras are left as they are.
void hideSnakeCityScene()
{
    cSnakeCityScene& s = snakeCityScene();
    setVisible({s.water, s.snake, s.city, s.titleQuad, s.fadeQuad}, false);
}

// This runs every frame of the segment, so the main camera, the visibility and the shared
// reflection pass are set again each time. Other scenes change them too. The snake is left out
// here and only shown from kSnakeMs. The scene clock is counted in seconds.
void updateSnakeCityScene()
{
    cSnakeCityScene& s = snakeCityScene();
    s.camera = activateMainCamera();
    setVisible({s.water, s.city, s.titleQuad, s.fadeQuad}, true);
    setReflectionPass(false, {s.water, s.titleQuad});
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.001f;

    // The camera glides along z while bobbing in y. At clock 0, base is (0, 2290, 6226).
    const cVec3f base(0.0f, 560.0f * std::sin(0.2f * s.clock) + 2290.0f, 6226.0f * std::cos(0.08f * s.clock));
    const cVec3f lookOffsets[3] = {{-1400.0f, 1000.0f, 0.0f}, {0.0f, 0.0f, 400.0f}, {0.0f, -400.0f, 400.0f}};
    // The snake follows the camera from below and ahead. At clock 0 it sits at (0, 590, 7826).
    s.snake->setPosition(base.plus(cVec3f(0.0f, -1700.0f, 1600.0f)));

    // Three views: the title over the glide, the street from 7.8 s, the snake from 15.62 s.
    constexpr int32_t kStreetMs = kSnakeCityStartMs + 7800;
    constexpr int32_t kSnakeMs = kSnakeCityStartMs + 15620;
    // All ramps act on the one fade quad and are called in time order. Before the street view only
    // the first is called, from kStreetMs up to three, and from kSnakeMs all four.
    fadeToColorRamp(s.fadeQuad, kStreetMs - 1000, kStreetMs, 0.0f, 1.0f);
    if (demoTimeMs >= kStreetMs) {
        fadeToColorRamp(s.fadeQuad, kStreetMs, kStreetMs + 1000, 1.0f, 0.0f);
        // viewIndex selects the look offset, and cityMorphOn lets morphSeeds start reseeding the
        // street.
        s.viewIndex = 1;
        s.cityMorphOn = true;
        s.titleQuad->setVisible(false);
        fadeToColorRamp(s.fadeQuad, kSnakeMs - 1000, kSnakeMs, 0.0f, 1.0f);
    }
    if (demoTimeMs >= kSnakeMs) {
        fadeToColorRamp(s.fadeQuad, kSnakeMs, kSnakeMs + 1000, 1.0f, 0.0f);
        s.viewIndex = 2;
        s.snake->setVisible(true);
        s.titleQuad->setVisible(false);
    }

    // Both cameras share one position and target, so the reflection follows the view. View 0 at
    // clock 0 looks at (-1400, 3290, 6226).
    const cVec3f target = base.plus(lookOffsets[s.viewIndex]);
    aimCamera(s.camera, base, target);
    aimCamera(sharedObjects().reflectionCamera, base, target);
    // The morph runs after the aiming, on the clock that was already advanced this frame.
    morphSeeds(s);
}

} // namespace demo
