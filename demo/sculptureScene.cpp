// The sculpture scene: the sculpture on its pivot, the circling camera, the picture and the fade.
#include "demo/sculptureScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"

#include <cmath>

namespace demo {

using namespace qvr;

// The scene's state lives in the demo state, not in this file.
cSculptureScene& sculptureScene()
{
    return demoStateOf<cSculptureScene>();
}

void buildSculptureScene()
{
    cSculptureScene& s = sculptureScene();
    s.water = loadWaterPlane(assets::kMirrorWaterMaterial, false, "buildSculptureScene");
    s.sculpture = loadMeshFile("Assets/abstra.QVS", "buildSculptureScene");
    s.pivot = demoScenegraph().createSpatialNode();
    // The pivot becomes the sculpture's parent. Its position, set each frame, lifts the sculpture,
    // while the sculpture's own rotation turns it in place.
    demoScenegraph().insertParent(s.pivot, s.sculpture);
    loadMaterial(s.sculpture, "Assets/Mat/abstra.mat");
    // The sculpture's stage model reads the normals at draw time.
    markDrawOnly(*findGeometry(s.sculpture, "sculpture", "Assets/abstra.QVS", "buildSculptureScene"), {"normals"});
    addOverlayQuad(s.overlayQuad);
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 0.0f);
    setPictureId(s.overlayQuad, assets::kSculptureOverlay);
    scaleBy(s.water, 40.0f);
    // The scene is built hidden. updateSculptureScene shows its nodes.
    hideSculptureScene();

    // makeMainCameraObjects returns false when the main camera already exists. Only then is the
    // glow pass's exclude list cleared.
    if (!makeMainCameraObjects()) {
        glowPass().exclude.clear();
    }
    makeReflectionCamera(s.water, false);
}

void hideSculptureScene()
{
    cSculptureScene& s = sculptureScene();
    setVisible({s.pivot, s.water, s.overlayQuad, s.fadeQuad}, false);
}

void updateSculptureScene()
{
    cSculptureScene& s = sculptureScene();
    // The main camera is made active on every frame the scene runs.
    s.camera = activateMainCamera();
    setReflectionPass(false, {s.water});
    setVisible({s.water, s.pivot, s.overlayQuad}, true);
    setFragmentFloat(s.overlayQuad, "fadeToColor", 1.0f);
    s.pivot->getMaterial().getPrimitiveState().setCullMode(kCullNone);
    // The clock counts seconds from frame times in ms: a 16 ms frame adds 0.016.
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.001f;

    const float c = s.clock;
    // The camera circles at radius 1220 and height 879, making one turn every 2π/1.2 ≈ 5.24 s.
    const cVec3f position(1220.0f * std::sin(1.2f * c), 879.0f, 1220.0f * std::cos(1.2f * c));
    const cVec3f target(0.0f, 400.0f, 0.0f);
    aimCamera(s.camera, position, target);
    // The reflection camera takes the same aim. Its scale.y of -1 from makeMirrorCamera mirrors
    // the view.
    aimCamera(sharedObjects().reflectionCamera, position, target);
    s.pivot->setPosition(cVec3f(0.0f, 830.0f, 0.0f));

    const cVec3f axis(std::sin(0.3f * c), std::sin(0.6f * c) + 0.2f, std::cos(0.123f * c));
    s.sculpture->getRotation().setAxisAngle(std::sin(c) * 5.75f, axis);
    setVertexFloat(s.sculpture, "anim", c * 2.3f);
    setVertexVec3(s.sculpture, "posOff", cVec3f(0.0f, 800.0f, 0.0f));

    s.fadeQuad->setVisible(true);
    // With kRainStartMs at 54650, the ramp runs from 52650 to 54050 ms, going from 0.0 to 1.0, and
    // ends 600 ms before the rain scene starts.
    fadeToColorRamp(s.fadeQuad, kRainStartMs - 2000, kRainStartMs - 600, 0.0f, 1.0f);
}

} // namespace demo
