// Declarations read from GLSL lines, and which names GL can know.
#include "render/shaderDeclarations.h"

#include <gtest/gtest.h>

using namespace qvr;

// The name is the text after the type, up to the ';' and including any array size. Varyings and
// empty lines give kNone, and a bare "uniform" gives kUniform with an empty name.
TEST(ShaderDeclarations, NamesAreReadAsTheRendererAlwaysDid)
{
    std::string name;
    EXPECT_EQ(parseDeclaration("uniform vec3 qvrCamPos;", name), eDeclaration::kUniform);
    EXPECT_EQ(name, "qvrCamPos");
    EXPECT_EQ(parseDeclaration("  attribute vec2 tex1; // corners", name), eDeclaration::kAttribute);
    EXPECT_EQ(name, "tex1");
    EXPECT_EQ(parseDeclaration("uniform vec4 qvrNoisePg[64];", name), eDeclaration::kUniform);
    EXPECT_EQ(name, "qvrNoisePg[64]");
    EXPECT_EQ(parseDeclaration("varying vec2 uv;", name), eDeclaration::kNone);
    EXPECT_EQ(parseDeclaration("", name), eDeclaration::kNone);
    EXPECT_EQ(parseDeclaration("uniform", name), eDeclaration::kUniform);
    EXPECT_EQ(name, "");

    // Declarations GL will not know by the extracted name.
    const char* broken[] = {"uniform float a ;", "uniform\tfloat\ta;", "uniform float  a;",
                            "uniform lowp float a;", "uniform float a, b;", "uniform float 2a;"};
    for (const char* line : broken) {
        parseDeclaration(line, name);
        EXPECT_FALSE(isPlainGlslName(name)) << line << " -> \"" << name << "\"";
    }
    for (const char* good : {"a", "_b2", "qvrNoisePg[64]", "x[0]"}) {
        EXPECT_TRUE(isPlainGlslName(good)) << good;
    }
    // An array suffix counts only with digits inside closed brackets.
    EXPECT_FALSE(isPlainGlslName("x[]"));
    EXPECT_FALSE(isPlainGlslName("x[1"));
}

TEST(ShaderDeclarations, CompilerLogsAreCutToTheirFirstLines)
{
    // Each kept line is indented by two spaces, and "\r\n" is treated as a line end. Trailing
    // empty lines are dropped. Past the limit, the rest is counted: 4 lines cut to 2 give "(2 more
    // lines)".
    EXPECT_EQ(firstLogLines("", 8), "");
    EXPECT_EQ(firstLogLines("0:1(15): error: syntax error\n\n", 8), "  0:1(15): error: syntax error\n");
    EXPECT_EQ(firstLogLines("a\r\nb\nc\nd", 2), "  a\n  b\n  (2 more lines)\n");
}
