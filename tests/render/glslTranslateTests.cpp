// Stages of GLSL 1.20 modules translated for GLSL 3.30 core and ES 3.00, without GL.
#include "render/glslTranslate.h"

#include <gtest/gtest.h>

using namespace qvr;

namespace {

// The text the translator puts before an ES 3.00 stage: the version line, then high precision for
// float, int and the three sampler types. The first test compares a whole source against it, so
// any change here must match the translator byte for byte.
const char* const kPreamble = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              "precision highp sampler2D;\nprecision highp sampler3D;\nprecision highp samplerCube;\n";

// Modules go in order, with the library as lib.glsl first and then the stage as stage.glsl;
// problem reports name these modules and count lines within each. The version defaults to ES 3.00.
cGlslTranslation translate(eShaderStage stage, const std::vector<std::string>& lines,
                           const std::vector<std::string>& library = {}, const char* version = "#version 300 es")
{
    std::vector<cGlslModuleText> modules;
    if (!library.empty()) {
        modules.push_back({"lib.glsl", library});
    }
    modules.push_back({"stage.glsl", lines});
    return translateGlsl(modules, stage, version);
}

// A substring search, so the checks can look for single declarations and statements without fixing
// the layout of the whole source.
bool holds(const std::string& source, const std::string& part)
{
    return source.find(part) != std::string::npos;
}

} // namespace

TEST(GlslTranslate, AStageWithoutBuiltInsIsUnchangedApartFromThePreamble)
{
    const cGlslTranslation t = translate(eShaderStage::kVertex,
                                         {"uniform float anim;", "float wave(float x) { return sin(x + anim); }"});
    EXPECT_TRUE(t.problems.empty());
    // Each module line comes back followed by a newline.
    EXPECT_EQ(t.source, std::string(kPreamble) + "uniform float anim;\nfloat wave(float x) { return sin(x + anim); }\n");
    // The desktop's translation is the same text under its own version line.
    const cGlslTranslation core = translate(eShaderStage::kVertex,
                                            {"uniform float anim;", "float wave(float x) { return sin(x + anim); }"},
                                            {}, "#version 330 core");
    // The substring from the first newline on drops only the version line, so the desktop source
    // also keeps the same precision lines.
    EXPECT_EQ(core.source, "#version 330 core" + t.source.substr(t.source.find('\n')));
}

TEST(GlslTranslate, EveryBuiltInOfTheVertexStageBecomesTheEnginesOwn)
{
    // The library brings its own #version 120 and a varying; the varying is turned into an output
    // as well.
    const cGlslTranslation t = translate(
        eShaderStage::kVertex,
        {"attribute vec3 normals;", "varying vec2 vUv;", "varying float vLight;", "void main()", "{",
         "    vUv = gl_MultiTexCoord0.xy + gl_Color.rg + gl_Normal.xy;",
         "    vLight = (gl_NormalMatrix * normals).z;",
         "    vec4 eye = gl_ModelViewMatrix * gl_Vertex;",
         "    gl_Position = gl_ProjectionMatrix * eye + gl_ModelViewProjectionMatrix * gl_Vertex + ftransform();",
         "    gl_PointSize = 2.0;", "}"},
        {"#version 120", "varying float vFog;"});
    // gtest evaluates the streamed message only when the check fails, so front() is reached only
    // when problems is not empty.
    EXPECT_TRUE(t.problems.empty()) << t.problems.front();
    // Matrices become uniforms, vertex attributes become inputs, and ftransform becomes a function
    // taking projection times modelview times vertex.
    for (const char* declared :
         {"in vec3 normals;", "out vec2 vUv;", "out float vFog;", "uniform mat4 qvr_ModelViewMatrix;",
          "uniform mat4 qvr_ProjectionMatrix;", "uniform mat4 qvr_ModelViewProjectionMatrix;",
          "uniform mat3 qvr_NormalMatrix;", "in vec4 qvr_Vertex;", "in vec3 qvr_Normal;", "in vec4 qvr_Color;",
          "in vec4 qvr_MultiTexCoord0;",
          "vec4 qvr_ftransform() { return qvr_ProjectionMatrix * (qvr_ModelViewMatrix * qvr_Vertex); }"}) {
        EXPECT_TRUE(holds(t.source, declared)) << declared << "\n" << t.source;
    }
    EXPECT_TRUE(holds(t.source, "vec4 eye = qvr_ModelViewMatrix * qvr_Vertex;"));
    EXPECT_TRUE(holds(t.source, "+ qvr_ftransform();"));
    EXPECT_TRUE(holds(t.source, "gl_PointSize = 2.0;")) << "ES has it as it is";
    // The stage's main is renamed and a generated main calls it, which lets the engine add
    // statements after the stage's own code.
    EXPECT_TRUE(holds(t.source, "void qvr_main()"));
    EXPECT_TRUE(holds(t.source, "void main() { qvr_main(); }\n"));
    EXPECT_FALSE(holds(t.source, "qvr_PointSize")) << "a stage that sets its point size keeps it";
    EXPECT_FALSE(holds(t.source, "#version 120"));
    EXPECT_FALSE(holds(t.source, "attribute"));
    EXPECT_FALSE(holds(t.source, "gl_Vertex"));
    EXPECT_FALSE(holds(t.source, "qvr_FragColor")) << "no fragment output in a vertex stage";
    // Each declaration once, however often the built-in is used.
    const size_t first = t.source.find("in vec4 qvr_Vertex;");
    // The search restarts one character past the first hit.
    EXPECT_EQ(t.source.find("in vec4 qvr_Vertex;", first + 1), std::string::npos);
}

TEST(GlslTranslate, TheFragmentStageGetsItsOutputAndTextureCalls)
{
    const cGlslTranslation t = translate(
        eShaderStage::kFragment,
        {"uniform sampler2D tex0;", "uniform sampler1D ramp;", "uniform samplerCube sky;", "varying vec2 vUv;",
         "void main()", "{", "    vec4 c = texture2D(tex0, vUv) + texture1D(ramp, vUv.x) + textureCube(sky, vec3(vUv, 1.0));",
         "    gl_FragColor = c * gl_PointCoord.x;", "}"});
    EXPECT_TRUE(t.problems.empty());
    // A fragment stage gets an engine output in place of gl_FragColor, and its varyings become
    // inputs.
    EXPECT_TRUE(holds(t.source, "out vec4 qvr_FragColor;"));
    EXPECT_TRUE(holds(t.source, "in vec2 vUv;"));
    EXPECT_TRUE(holds(t.source, "uniform sampler2D ramp;")) << "1D textures are 2D, one texel high";
    // texture2D and textureCube both map to the overloaded texture; texture1D goes to a helper.
    EXPECT_TRUE(holds(t.source, "texture(tex0, vUv) + qvr_texture1D(ramp, vUv.x) + texture(sky, vec3(vUv, 1.0))"));
    // The helper samples the middle of the single texel row, at t = 0.5.
    EXPECT_TRUE(holds(t.source, "vec4 qvr_texture1D(sampler2D s, float x) { return texture(s, vec2(x, 0.5)); }"));
    EXPECT_TRUE(holds(t.source, "qvr_FragColor = c * gl_PointCoord.x;"));
}

TEST(GlslTranslate, OnlyWholeNamesOutsideCommentsAreTranslated)
{
    const cGlslTranslation t = translate(
        eShaderStage::kVertex,
        {"// gl_LightSource and texture2D in a comment stay", "/* gl_Fog", "   still a comment */ float a;",
         "float mytexture2D(float attributes) { return attributes; }", "int gl_VertexIDs;"});
    ASSERT_EQ(t.problems.size(), 1u);
    // Problems read module:line: message, with the line counted from 1 within the module.
    EXPECT_EQ(t.problems[0], "stage.glsl:5: gl_VertexIDs has no counterpart in GLSL 3.30 or ES 3.00");
    EXPECT_TRUE(holds(t.source, "// gl_LightSource and texture2D in a comment stay\n/* gl_Fog\n   still a comment */ float a;"));
    EXPECT_TRUE(holds(t.source, "float mytexture2D(float attributes) { return attributes; }"));
}

TEST(GlslTranslate, WhatHasNoCounterpartIsReportedWithItsModuleAndLine)
{
    // The library's two directives and two built-ins of the stage give four problems, listed by
    // module and then by line within it.
    const cGlslTranslation t = translate(eShaderStage::kFragment,
                                         {"void main()", "{", "    gl_FragColor = gl_TexCoord[0] + gl_Color + gl_SecondaryColor;", "}"},
                                         {"#version 130", "#extension GL_ARB_texture_rectangle : enable"});
    ASSERT_EQ(t.problems.size(), 4u);
    EXPECT_EQ(t.problems[0], "lib.glsl:1: \"#version 130\": only GLSL 1.10 and 1.20 are translated");
    EXPECT_EQ(t.problems[1], "lib.glsl:2: \"#extension GL_ARB_texture_rectangle : enable\": an extension of desktop GLSL");
    EXPECT_EQ(t.problems[2], "stage.glsl:3: gl_Color is a vertex attribute, outside the vertex stage");
    EXPECT_EQ(t.problems[3], "stage.glsl:3: gl_SecondaryColor has no counterpart in GLSL 3.30 or ES 3.00");
    // The coordinates a vertex stage hands on are an array of the engine's.
    EXPECT_TRUE(holds(t.source, "in vec4 qvr_TexCoord[4];"));
    // gl_Color is still renamed even though it is reported, so the source keeps going.
    EXPECT_TRUE(holds(t.source, "qvr_FragColor = qvr_TexCoord[0] + qvr_Color"));
    // Line numbers of the source stay those of the modules after the preamble: a directive
    // dropped leaves an empty line.
    EXPECT_TRUE(holds(t.source, "out vec4 qvr_FragColor;\n\n\nvoid main()"));
}

TEST(GlslTranslate, AVertexStageWithoutItsOwnPointSizeTakesTheEngines)
{
    // The stage never writes gl_PointSize.
    const cGlslTranslation t =
        translate(eShaderStage::kVertex, {"void main()", "{", "    gl_Position = ftransform();", "}"});
    EXPECT_TRUE(t.problems.empty());
    EXPECT_TRUE(holds(t.source, "void qvr_main()\n{\n    gl_Position = qvr_ftransform();\n}\n"));
    // The uniform is declared just before the generated main, which sets the point size after the
    // stage's own main returns.
    EXPECT_TRUE(holds(t.source, "uniform float qvr_PointSize;\nvoid main() { qvr_main(); gl_PointSize = qvr_PointSize; }"));
    // Not in a fragment stage, nor in a module without main().
    EXPECT_FALSE(holds(translate(eShaderStage::kFragment, {"void main() { gl_FragColor = vec4(1.0); }"}).source,
                       "qvr_PointSize"));
    // Without a main there is no generated main to carry the point size.
    EXPECT_FALSE(holds(translate(eShaderStage::kVertex, {"float f() { return 1.0; }"}).source, "qvr_PointSize"));
}
