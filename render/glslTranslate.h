// GLSL 1.20 stages translated for the contexts the renderer draws on, OpenGL 3.3 core and OpenGL
// ES 3.0 (and WebGL 2), neither of which has the fixed-function built-ins: the modules stay the
// content files they are, and the renderer translates a composed stage when it compiles it. Both
// contexts get the same text under their own "#version" line.
//
// The translation works on tokens, outside comments: a preamble (the version line, precision,
// the fragment output, and declarations of what the stage uses), "attribute" and "varying" as
// "in" and "out", texture2D and its kin as texture(), and the built-in matrices and vertex
// attributes as engine-provided uniforms and attributes named qvr_*, which the renderer feeds.
// A vertex stage's main() becomes qvr_main(), called by a main() that also sets the point size
// from qvr_PointSize unless the stage writes gl_PointSize itself.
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
    //! The source of the stage.
    std::string source;
    //! "module:line: what": each line the translation does not understand (a fixed-function
    //! built-in without a counterpart, a "#version" other than 110 or 120, an "#extension").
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
//! Where every program takes the vertex attributes that stand for built-ins: the same in all, so a
//! draw can give a default value to one its mesh has no array for.
enum eBuiltInAttribute : unsigned { kAttribVertex = 0, kAttribNormal = 1, kAttribColor = 2, kAttribTexCoord0 = 3 };

//! The stage composed of modules, in order, translated under versionLine ("#version 330 core" or
//! "#version 300 es").
cGlslTranslation translateGlsl(const std::vector<cGlslModuleText>& modules, eShaderStage stage,
                               const char* versionLine);

} // namespace qvr
