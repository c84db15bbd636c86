// The objects all scenes share: the main camera with its glow pass and post-processing chain,
// and the mirrored reflection camera.
#include "demo/sharedCameras.h"

#include "core/fatalError.h"
#include "demo/demoState.h"
#include "demo/materialToolkit.h"

namespace demo {

using namespace qvr;

namespace {

// A square texture that a pass renders into: 128 for the glow pass and the blur steps, 512 for the
// mirror.
cRenderTarget textureTarget(int32_t size)
{
    cRenderTarget target;
    target.kind = kTargetTexture;
    target.texture.setSource(kTextureFromRenderTarget);
    target.texture.setType(kTexture2D);
    target.texture.setFilter(kFilterLinear);
    target.texture.setSize(size, size);
    return target;
}

cPostProcessStep postStep(const std::string& material, bool toTexture)
{
    cPostProcessStep step;
    step.material.load(material, false);
    // Steps that are not drawn to a texture get a default-constructed target.
    step.target = toTexture ? textureTarget(128) : cRenderTarget();
    step.width = 800.0f;
    step.height = 600.0f;
    return step;
}

void makePostProcessChain(cScenegraph& graph)
{
    std::vector<cPostProcessStep>& chain = graph.getPostProcessChain();
    chain.push_back(postStep("Assets/Mat/postprocblurv.mat", true));
    chain.push_back(postStep("Assets/Mat/postprocblurh.mat", true));
    // The third entry is a copy of the vertical blur step that differs only in texture unit 0's
    // id, 2.
    cPostProcessStep second = chain[0];
    second.material.getTextureState(0).setTextureId(2);
    chain.push_back(second);
    chain.push_back(postStep("Assets/Mat/postproc.mat", false));
    // These are indices into the chain above. Vertical blur (0) and horizontal blur (1) come
    // first, then three more pairs of the copy (2) and horizontal blur (1), and finally the last
    // material (3), for nine steps in all.
    for (int32_t step : {0, 1, 2, 1, 2, 1, 2, 1, 3}) {
        graph.getPostProcessSteps().push_back(step);
    }
}

} // namespace

cSharedObjects& sharedObjects()
{
    return demoStateOf<cSharedObjects>();
}

bool makeMainCameraObjects()
{
    cSharedObjects& shared = sharedObjects();
    // A second call returns false and adds no second glow pass or post chain. Callers can tell
    // whether they were first.
    if (shared.mainCamera) {
        return false;
    }
    cScenegraph& graph = demoScenegraph();
    cSpatialNode* found = graph.findNode("qvr_defcam");
    if (!found || found->getType() != kNodeCamera) {
        reportFatalError("Crash in: makeMainCameraObjects : no camera named \"qvr_defcam\"");
    }
    // The cast relies on the type check just above.
    shared.mainCamera = static_cast<cCameraNode*>(found);
    cRenderPass glow;
    glow.include = {{graph.getRoot(), 0}};
    glow.target = textureTarget(128);
    shared.mainCamera->addRenderPass(glow);
    // The camera's subtree is prepared after its pass is added, and the scene is prepared after
    // the post chain exists.
    demoRenderer().prepareSubtree(shared.mainCamera);
    makePostProcessChain(graph);
    demoRenderer().prepareScene(graph);
    return true;
}

cCameraNode* makeMirrorCamera(bool mainCameraOnly)
{
    cScenegraph& graph = demoScenegraph();
    cCameraNode* camera = graph.createCameraNode();
    cRenderPass pass;
    pass.include = {{graph.getRoot(), 0}};
    pass.mainCameraOnly = mainCameraOnly;
    pass.target = textureTarget(512);
    camera->addRenderPass(pass);
    graph.getRoot()->addChild(camera);
    camera->lookAtMode = true;
    // The negative y scale flips the camera's picture for the reflection. markDirty follows the
    // direct field changes.
    camera->scale.y = -1.0f;
    camera->markDirty();
    return camera;
}

bool makeReflectionCamera(cSpatialNode* water, bool mainCameraOnly)
{
    cSharedObjects& shared = sharedObjects();
    if (shared.reflectionCamera) {
        return false;
    }
    shared.reflectionCamera = makeMirrorCamera(mainCameraOnly);
    // The water is left out of its own reflection. Pass 0 is the one makeMirrorCamera added.
    shared.reflectionCamera->getRenderPass(0).exclude = {water};
    demoRenderer().prepareSubtree(shared.reflectionCamera);
    return true;
}

cRenderPass& glowPass()
{
    // This needs makeMainCameraObjects to have run first, since mainCamera is null until then.
    return sharedObjects().mainCamera->getRenderPass(0);
}

cRenderPass& reflectionPass()
{
    return sharedObjects().reflectionCamera->getRenderPass(0);
}

void setReflectionPass(bool mainCameraOnly, std::initializer_list<cSpatialNode*> exclude)
{
    cRenderPass& pass = reflectionPass();
    pass.mainCameraOnly = mainCameraOnly;
    // The whole exclude list is replaced. The water that makeReflectionCamera excluded stays
    // excluded only if the caller names it again, as updateSculptureScene does.
    pass.exclude.assign(exclude.begin(), exclude.end());
}

cCameraNode* activateMainCamera()
{
    cScenegraph& graph = demoScenegraph();
    cSpatialNode* found = graph.findNode("qvr_defcam");
    if (!found || found->getType() != kNodeCamera) {
        reportFatalError("Crash in: activateMainCamera : no camera named \"qvr_defcam\"");
    }
    cCameraNode* camera = static_cast<cCameraNode*>(found);
    graph.setActiveCamera(camera);
    // The mode is set again on each activation, whatever a scene left on the camera.
    camera->lookAtMode = true;
    return camera;
}

void aimCamera(cCameraNode* camera, const cVec3f& position, const cVec3f& target, const cVec3f& up)
{
    camera->setPosition(position);
    camera->setLookAt(target, up);
}

} // namespace demo
