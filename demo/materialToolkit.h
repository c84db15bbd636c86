// Material variables by name, the fade ramp and the full-screen overlay quads.
#pragma once

#include "scene/cGeometryNode.h"

#include <cstdint>
#include <string>

namespace demo {

//! While startMs <= demoTimeMs <= endMs, sets the node's fragment float "fadeToColor" so that it
//! runs from 1 - to at startMs to 1 - from at endMs. The frame whose step (demoFrameTimeMs, when
//! the clock added it) carries the clock past endMs sets 1 - from; otherwise, outside the
//! interval nothing changes.
void fadeToColorRamp(qvr::cSpatialNode* node, int32_t startMs, int32_t endMs, float from, float to);
//! A full-screen quad (clip-space corners, "tex1" 0..1) under the root with "overlay1.mat".
//! out is set before anything else happens.
void addOverlayQuad(qvr::cGeometryNode*& out);

//! Whether an overlay quad leaves the picture as it is: its material blends by source alpha
//! without writing depth, and its picture or colour module gives alpha = clamp(fadeToColor) times
//! something, with a constant fadeToColor of 0 or less.
bool isClearOverlay(const qvr::cSpatialNode* quad);
//! Before drawing: every overlay quad that leaves the picture as it is draws no triangle this
//! frame (a transparent full-screen quad costs as much as a visible one); the others draw whole.
void leaveOutClearOverlays();

//! Material 0 of the node: a shader variable set by name (created when absent).
void setFragmentFloat(qvr::cSpatialNode* node, const std::string& name, float value);
void setVertexFloat(qvr::cSpatialNode* node, const std::string& name, float value);
void setVertexVec3(qvr::cSpatialNode* node, const std::string& name, const qvr::cVec3f& value);
//! A vertex float as the renderer uploads it; false when there is none of that name.
bool uploadedVertexFloat(const qvr::cShaderVariables& vertexVars, const std::string& name, float& value);
//! Loads a material file into material 0 of the node.
void loadMaterial(qvr::cSpatialNode* node, const std::string& path);
//! Sets the texture id of texture state 0 of the node's material 0.
void setPictureId(qvr::cSpatialNode* node, int32_t id);

} // namespace demo
