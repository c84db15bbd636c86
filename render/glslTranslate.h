// GLSL 1.20 stages translated for OpenGL ES 3.0 (and WebGL 2), which have no fixed-function
// built-ins: the modules stay the content files they are, and the renderer translates a composed
// stage when it compiles it on such a context.
//
// The translation works on tokens, outside comments: a preamble ("#version 300 es", precision,
// the fragment output, and declarations of what the stage uses), "attribute" and "varying" as
// "in" and "out", texture2D and its kin as texture(), and the built-in matrices and vertex
// attributes as engine-provided uniforms and attributes named qvr_*, which the renderer feeds.
// A vertex stage's main() becomes qvr_main(), called by a main() that also sets the point size
// from qvr_PointSize unless the stage writes gl_PointSize itself (ES has no glPointSize).
#pragma once

#include <string>
#include <vector>

namespace qvr {

enum class eShaderStage { kVertex, kFragment };

//! One module of a stage: its file name (for messages) and its lines, without line ends.
struct cGlslModuleText {
    std::string name;
    std::vector<std::string> lines;
};

struct cGlslTranslation {
    //! The ES 3.00 source of the stage.
    std::string source;
    //! "module:line: what": each line the translation does not understand (a fixed-function
    //! built-in without an ES counterpart, a "#version" other than 110 or 120, an "#extension").
    std::vector<std::string> problems;
};

//! The engine's names for the built-ins a translated stage uses.
constexpr const char* kEsModelViewMatrix = "qvr_ModelViewMatrix";
constexpr const char* kEsProjectionMatrix = "qvr_ProjectionMatrix";
constexpr const char* kEsModelViewProjectionMatrix = "qvr_ModelViewProjectionMatrix";
constexpr const char* kEsNormalMatrix = "qvr_NormalMatrix";
constexpr const char* kEsVertex = "qvr_Vertex";
constexpr const char* kEsNormal = "qvr_Normal";
constexpr const char* kEsColor = "qvr_Color";
constexpr const char* kEsMultiTexCoord0 = "qvr_MultiTexCoord0";
//! The size of points, for a vertex stage that does not write gl_PointSize itself.
constexpr const char* kEsPointSize = "qvr_PointSize";

//! The stage composed of modules, in order, translated for ES 3.00.
cGlslTranslation translateForEs(const std::vector<cGlslModuleText>& modules, eShaderStage stage);

} // namespace qvr
