// The ice tree scene: tree, branch particles, the wandering sphere and the mirrored ice camera.
#include "demo/iceTreeScene.h"
#include "demo/schedule.h"

#include "content/assetNames.h"
#include "demo/demoState.h"
#include "demo/sceneToolkit.h"

#include <cmath>

namespace demo {

using namespace qvr;

// Builds, hides and animates the ice tree scene, whose nodes live in one cIceTreeScene state
// object reached through iceTreeScene(). buildIceTreeScene loads the water, tree and sphere, then
// calls buildTreeParticles, which needs s.tree already set, and leaves everything hidden with the
// ice camera ready. Each frame, updateIceTreeScene adds the frame time to s.clock. From the clock
// it derives one circling camera position, shared by the main and ice cameras, and the sphere
// position that the tree and particle shaders receive as "spherePos".
cIceTreeScene& iceTreeScene()
{
    return demoStateOf<cIceTreeScene>();
}

void buildTreeParticles()
{
    cIceTreeScene& s = iceTreeScene();
    cGeometryNode* branch = findGeometry(s.tree, "Branc", "Assets/tree.QVS", "buildTreeParticles");
    // The particle node is created only on the first build and hangs under the branch it was first
    // attached to; later builds reuse it.
    if (!s.particles) {
        s.particles = demoScenegraph().createGeometryNode();
        branch->addChild(s.particles);
    }
    const cVec3Array& source = branch->getPositions();
    // Stepping by two takes vertices 0, 2, 4 and so on, so a branch of 7 vertices gives 4 points.
    for (size_t i = 0; i < source.size(); i += 2) {
        s.particles->getPositions().push_back(source[i]);
    }
    loadMaterial(s.particles, "Assets/Mat/treeparticle.mat");
}

void buildIceTreeScene()
{
    cIceTreeScene& s = iceTreeScene();
    s.water = loadWaterPlane(assets::kMirrorWaterMaterial, false, "buildIceTreeScene");
    s.tree = loadMeshFile("Assets/tree.QVS", "buildIceTreeScene");
    s.sphere = loadMeshFile("Assets/sphere.QVS", "buildIceTreeScene");
    loadMaterial(s.sphere, "Assets/Mat/sphereice.mat");
    buildTreeParticles();
    loadMaterial(s.tree, "Assets/Mat/ice.mat");
    scaleBy(s.water, 40.0f);
    addOverlayQuad(s.fadeQuad);
    loadMaterial(s.fadeQuad, assets::kToColorMaterial);
    setFragmentFloat(s.fadeQuad, "fadeToColor", 1.0f);
    hideIceTreeScene();

    if (!makeMainCameraObjects()) {
        glowPass().exclude.clear();
    }
    // The first build makes the mirror camera and prepares its subtree for the renderer. A later
    // build resets the existing camera's look-at mode and first render pass instead of making
    // another camera.
    if (!s.iceCamera) {
        s.iceCamera = makeMirrorCamera(true);
        demoRenderer().prepareSubtree(s.iceCamera);
    } else {
        s.iceCamera->lookAtMode = true;
        s.iceCamera->getRenderPass(0).mainCameraOnly = true;
        s.iceCamera->getRenderPass(0).exclude.clear();
    }
}

void hideIceTreeScene()
{
    cIceTreeScene& s = iceTreeScene();
    setVisible({s.water, s.tree, s.sphere, s.fadeQuad}, false);
}

void updateIceTreeScene()
{
    cIceTreeScene& s = iceTreeScene();
    s.fadeQuad->setVisible(true);
    // fadeToColor runs from 1 to 0 over the scene's first two seconds and from 0 back to 1 over
    // the two seconds before kCorridorStartMs; between the ramps neither call changes it.
    fadeToColorRamp(s.fadeQuad, kIceTreeStartMs, kIceTreeStartMs + 2000, 1.0f, 0.0f);
    fadeToColorRamp(s.fadeQuad, kCorridorStartMs - 2000, kCorridorStartMs, 0.0f, 1.0f);
    s.camera = activateMainCamera();
    setVisible({s.water, s.tree}, true);
    s.iceCamera->getRenderPass(0).mainCameraOnly = true;
    s.iceCamera->getRenderPass(0).exclude.clear();
    s.clock += static_cast<float>(demoFrameTimeMs) * 0.001f;

    const float c = s.clock;
    // The camera circles at radius 720 and height 279 at 1.2 radians a second, one turn in about
    // 5.24 seconds, always aimed at a point 400 up the axis.
    const cVec3f position(720.0f * std::sin(1.2f * c), 279.0f, 720.0f * std::cos(1.2f * c));
    const cVec3f target(0.0f, 400.0f, 0.0f);
    aimCamera(s.camera, position, target);
    aimCamera(s.iceCamera, position, target);

    // The sphere wanders within x of plus or minus 130, z of plus or minus 110 and heights from 20
    // to 880.
    const cVec3f spherePos(130.0f * std::sin(0.67f * c), 430.0f * std::cos(0.34f * c) + 450.0f,
                           110.0f * std::sin(0.56f * c));
    setVertexVec3(s.tree, "spherePos", spherePos);
    setVertexVec3(s.particles, "spherePos", spherePos);
    s.sphere->setPosition(spherePos);
    s.sphere->setVisible(false);
    // anim swings between 0 and 727.
    setVertexFloat(s.particles, "anim", 363.5f * std::sin(12.3f * c) + 363.5f);
}

} // namespace demo
