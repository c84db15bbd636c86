// The show's GLSL modules on both contexts (OpenGL 3.3 core and ES 3.0): every stage the run
// directory's materials compose, translated, compiles, and every program links.
#include "core/glWindow.h"
#include "core/textUtil.h"
#include "render/cOglRenderer.h"
#include "render/glslTranslate.h"
#include "states/cMaterial.h"
#include "tests/support/glTestContext.h"
#include "tests/support/testSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

using namespace qvr;
using qvr::test::cGlTestContext;

namespace {

// Each module is read from its name plus ".glsl", relative to the working directory. A missing
// file fails through EXPECT and adds a module with no lines, so the loop carries on.
std::vector<cGlslModuleText> readModules(const std::vector<std::string>& modules)
{
    std::vector<cGlslModuleText> texts;
    for (const std::string& module : modules) {
        cGlslModuleText text{module + ".glsl", {}};
        std::ifstream in(text.name);
        EXPECT_TRUE(in.good()) << text.name;
        std::string line;
        while (readLine(in, line)) {
            text.lines.push_back(line);
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// The stage compiled; its log when it does not.
GLuint compile(GLenum kind, const std::string& source, std::string& log)
{
    // The shader is returned even when compilation fails, so the caller can attach it and still
    // link. The log is filled only on failure and is cut to 4096 characters.
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char buffer[4096] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer;
    }
    return shader;
}

} // namespace

// Runs once per API value; the suite below gives desktop and ES 3.0.
class ShowShaders : public testing::TestWithParam<eGlApi> {};

TEST_P(ShowShaders, EveryStageOfTheShowTranslatesCompilesAndLinks)
{
    // The material and shader paths below are relative, so the run directory must be the working
    // directory first.
    ASSERT_EQ(chdir(QVR_RUN_DIR), 0);
    cGlTestContext context(GetParam());
    ASSERT_TRUE(context.ok()) << context.error();
    // Checks that the context made really is of the requested API.
    ASSERT_EQ(isEsContext(), GetParam() == eGlApi::kEs3) << glGetString(GL_VERSION);
    ASSERT_TRUE(glCapabilities().known);

    std::set<std::string> covered;
    int32_t programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator("Assets/Mat")) {
        cMaterial material;
        ASSERT_TRUE(material.load(entry.path().string(), false)) << entry.path();
        const cShaderState& shader = material.getShaderState();
        // Materials missing either stage are skipped and not counted in programs.
        if (shader.vertexModules().empty() || shader.fragmentModules().empty()) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        const GLuint program = glCreateProgram();
        // Handles the vertex and fragment stages in turn. Each one gets its module list and its GL
        // shader kind.
        for (const auto& [kind, modules, stage] :
             {std::tuple{GL_VERTEX_SHADER, shader.vertexModules(), eShaderStage::kVertex},
              std::tuple{GL_FRAGMENT_SHADER, shader.fragmentModules(), eShaderStage::kFragment}}) {
            const cGlslTranslation translated =
                translateGlsl(readModules(modules), stage, glCapabilities().glslVersion);
            // The message after << is evaluated only on failure, so front() is reached only when
            // problems is not empty.
            EXPECT_TRUE(translated.problems.empty()) << translated.problems.front();
            std::string log;
            const GLuint compiled = compile(kind, translated.source, log);
            EXPECT_TRUE(log.empty()) << modules.back() << ":\n" << log << "\n" << translated.source;
            glAttachShader(program, compiled);
            // The shader is deleted right after attaching. GL keeps it until the program is
            // deleted, so the link below still uses it.
            glDeleteShader(compiled);
            // Material module names carry the "Assets/Shaders/" prefix that the coverage check
            // below adds to each file stem.
            covered.insert(modules.begin(), modules.end());
        }
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        char log[4096] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        EXPECT_EQ(linked, GL_TRUE) << log;
        glDeleteProgram(program);
        ++programs;
    }
    // At least 16 materials must have built a program. The last check requires every module file
    // to be used by some material.
    EXPECT_GT(programs, 15);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (const auto& entry : std::filesystem::directory_iterator("Assets/Shaders")) {
        const std::string module = "Assets/Shaders/" + entry.path().stem().string();
        EXPECT_TRUE(covered.count(module)) << module << " is in no material's program";
    }
}

INSTANTIATE_TEST_SUITE_P(BothContexts, ShowShaders, testing::Values(eGlApi::kDesktop, eGlApi::kEs3),
                         [](const testing::TestParamInfo<eGlApi>& info) {
                             // Gives the two instances readable suffixes in test names.
                             return info.param == eGlApi::kEs3 ? "Es3" : "Core33";
                         });

// A stage that does not compile is reported: "frag prog fail:" with the
// compiler's log on standard output, the module named on standard error.
TEST(EsShaders, AStageThatFailsToCompileIsReportedWithItsModule)
{
    qvr::test::cScratchDir dir{true};
    cGlTestContext context(eGlApi::kEs3);
    ASSERT_TRUE(context.ok()) << context.error();
    // The vertex stage uses desktop built-ins, yet the test expects it to translate and compile on
    // ES. The fragment stage lacks a semicolon.
    qvr::test::writeFile("plain_v.glsl", "void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }\n");
    qvr::test::writeFile("broken_f.glsl", "void main() { gl_FragColor = vec4(1.0) }\n");
    cOglRenderer renderer;
    cShaderState state;
    state.vertexModules() = {"plain_v"};
    state.fragmentModules() = {"broken_f"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    renderer.createShaderProgram(state, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("frag prog fail:plain_vbroken_f"), std::string::npos) << out;
    EXPECT_NE(err.find("the fragment stage of broken_f.glsl does not compile"), std::string::npos) << err;
    EXPECT_EQ(out.find("vert prog fail"), std::string::npos) << "the vertex stage translates and compiles";
    // A record exists even after the failure, with linked false.
    const cProgramRecord* record = renderer.programRecord(state.getProgramId());
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->linked);
}
