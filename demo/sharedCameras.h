// The objects all scenes share: the main camera with its glow pass and post-processing chain,
// and the mirrored reflection camera.
#pragma once

#include "scene/cCameraNode.h"
#include "scene/cRenderPass.h"
#include "scene/cGeometryNode.h"
#include "scene/cSpatialNode.h"

#include <initializer_list>
#include <vector>

namespace demo {

//! The objects all scenes share, made by the first builder that runs.
struct cSharedObjects {
    qvr::cCameraNode* mainCamera = nullptr;
    qvr::cCameraNode* reflectionCamera = nullptr;
    //! Every quad addOverlayQuad made, for leaveOutClearOverlays.
    std::vector<qvr::cGeometryNode*> overlayQuads;
};
cSharedObjects& sharedObjects();

//! Creates the glow pass on the main camera and the post-processing chain, unless the main
//! camera handle is set already. Returns true when it created them.
bool makeMainCameraObjects();
//! Creates the mirrored reflection camera excluding water, unless it exists. Returns true when
//! it created it.
bool makeReflectionCamera(qvr::cSpatialNode* water, bool mainCameraOnly);
//! A mirrored camera with one 512 x 512 pass over the whole scene, attached and prepared.
qvr::cCameraNode* makeMirrorCamera(bool mainCameraOnly);
//! Pass 0 of the main camera: the glow pass.
qvr::cRenderPass& glowPass();
//! Pass 0 of the reflection camera.
qvr::cRenderPass& reflectionPass();
//! Sets the reflection pass's flag and replaces its exclude list.
void setReflectionPass(bool mainCameraOnly, std::initializer_list<qvr::cSpatialNode*> exclude);

//! Looks up "qvr_defcam", makes it the active camera in look-at mode and returns it.
qvr::cCameraNode* activateMainCamera();
//! setPosition and setLookAt on a camera.
void aimCamera(qvr::cCameraNode* camera, const qvr::cVec3f& position, const qvr::cVec3f& target,
               const qvr::cVec3f& up = qvr::cVec3f(0.0f, 1.0f, 0.0f));

} // namespace demo
