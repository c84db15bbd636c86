// The OpenGL renderer's GLSL programs: composed from module files, shared by module list, fed
// their variables and the built-in noise table.
#include "render/cOglRenderer.h"
#include "render/glslTranslate.h"
#include "render/shaderDeclarations.h"

#include "core/cSystemWrapper.h"
#include "core/glWindow.h"
#include "core/textUtil.h"
#include "math/random.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace qvr {

namespace {

// Builds, shares and feeds the GLSL programs of shader states; a stage that lists no modules uses
// these fallback sources. createShaderProgram keys a state by its module names and links a program
// through linkProgram only the first time that key is seen. It counts references in mProgramCache
// and appends the record to mPrograms, whose index becomes the state's program id;
// releaseShaderProgram drops a reference and deletes the program at zero. linkProgram reads each
// stage's module files, collecting declared names, then translates, compiles and links them,
// uploads a random noise table, and keeps only the names the linked program really has.
// applyShaderVariables uploads a state's variables by those names, skipping values unchanged since
// that program's last upload.
const char* const kFallbackVertex = "void main() { gl_Position = ftransform(); }";
const char* const kFallbackFragment = "void main() { gl_FragColor = vec4(0.4,0.1,0.3,1.0); } ";

// Vertex module names then fragment module names, joined with no separator, form the cache key, so
// states with the same lists share one program.
std::string sourceKey(const cShaderState& state)
{
    std::string key;
    for (const std::string& module : state.vertexModules()) {
        key += module;
    }
    for (const std::string& module : state.fragmentModules()) {
        key += module;
    }
    return key;
}

// The modules of one stage, collecting declared uniform (and, for the vertex stage, attribute)
// names. A module file that cannot be opened is left out with a message, and complete set to
// false.
std::vector<cGlslModuleText> readStage(const std::vector<std::string>& modules, const char* fallback,
                                       std::map<std::string, GLint>& uniforms,
                                       std::map<std::string, GLint>* attributes, bool& complete)
{
    // A stage with no modules uses the fallback source alone and declares no names.
    if (modules.empty()) {
        return {{"the built-in fallback", {fallback}}};
    }
    std::vector<cGlslModuleText> texts;
    for (const std::string& module : modules) {
        const std::string path = module + ".glsl";
        std::ifstream in(path);
        if (!in) {
            std::fprintf(stderr, "cOglRenderer: cannot open shader module %s; left out\n",
                         path.c_str());
            complete = false;
            continue;
        }
        texts.push_back({path, {}});
        std::vector<std::string>& lines = texts.back().lines;
        std::string line;
        while (readLine(in, line)) {
            std::string name;
            const eDeclaration kind = parseDeclaration(line, name);
            // Uniforms go into the shared map, and attributes only when a map was given, so
            // attribute declarations in the fragment stage are kept as text but not recorded.
            std::map<std::string, GLint>* names = kind == eDeclaration::kUniform     ? &uniforms
                                                  : kind == eDeclaration::kAttribute ? attributes
                                                                                     : nullptr;
            if (names) {
                (*names)[name] = -1;
                if (!isPlainGlslName(name)) {
                    std::fprintf(stderr, "cOglRenderer: %s: \"%s\" declares \"%s\", a name GL cannot know; "
                                 "its value is never uploaded\n", path.c_str(), line.c_str(), name.c_str());
                }
            }
            // Every line, declaration or not, stays in the module text.
            lines.push_back(line);
        }
    }
    return texts;
}

// The stage's source as the context takes it: the modules translated under its version line
// (what the translation does not understand is said on standard error).
std::string stageSource(const std::vector<cGlslModuleText>& modules, eShaderStage stage)
{
    // The translation targets the context's GLSL version.
    cGlslTranslation translated = translateGlsl(modules, stage, glCapabilities().glslVersion);
    for (const std::string& problem : translated.problems) {
        std::fprintf(stderr, "cOglRenderer: %s\n", problem.c_str());
    }
    return std::move(translated.source);
}

GLuint compileStage(GLenum kind, const std::string& source)
{
    const char* text = source.c_str();
    // Compile status is not checked here; reportCompile does that after both stages exist.
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// "a.glsl, b.glsl": the files a stage was composed from, for messages.
std::string moduleFiles(const std::vector<std::string>& modules)
{
    if (modules.empty()) {
        return "the built-in fallback";
    }
    std::string files;
    for (const std::string& module : modules) {
        // Example: modules a and b give "a.glsl, b.glsl".
        files += (files.empty() ? "" : ", ") + module + ".glsl";
    }
    return files;
}

// Whether a shader's or program's status query says it failed; log then holds its info log.
template <typename Query, typename GetLog>
bool failed(GLuint object, GLenum status, Query query, GetLog getLog, std::string& log)
{
    GLint ok = GL_FALSE;
    query(object, status, &ok);
    if (ok == GL_TRUE) {
        return false;
    }
    GLint length = 0;
    query(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so the buffer handed to getLog is never empty even when the reported
    // length is 0.
    log.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    // Trims to the text before the first NUL, dropping the terminator that the log length counts.
    log.resize(std::strlen(log.c_str()));
    return true;
}

// Reports a failed compile on standard output with the shader's log, and on standard error the
// modules and the first lines of the log, so the author sees why; the program goes on. True when
// the stage compiled.
bool reportCompile(GLuint shader, const char* stage, const std::string& key,
                   const std::vector<std::string>& modules)
{
    std::string log;
    if (!failed(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) {
        return true;
    }
    std::printf("%s prog fail:%s\n\n%s\n\n", stage, key.c_str(), log.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "cOglRenderer: the %s stage of %s does not compile:\n%s",
                 std::strcmp(stage, "vert") == 0 ? "vertex" : "fragment", moduleFiles(modules).c_str(),
                 firstLogLines(log, kLogLinesShown).c_str());
    return false;
}

// A program whose stages compiled but do not link together (a varying one stage lacks, say):
// the modules and the first lines of the linker's log on standard error. True when it linked.
bool reportLink(GLuint program, const cShaderState& state)
{
    std::string log;
    if (!failed(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) {
        return true;
    }
    std::fprintf(stderr, "cOglRenderer: the program of %s with %s does not link:\n%s",
                 moduleFiles(state.vertexModules()).c_str(), moduleFiles(state.fragmentModules()).c_str(),
                 firstLogLines(log, kLogLinesShown).c_str());
    return false;
}

// 32 random unit gradients with a shuffled permutation index in w, repeated once: 64 vec4.
std::vector<float> noiseTable()
{
    std::vector<float> table(66 * 4, 0.0f);
    int32_t permutation[32];
    for (int32_t i = 0; i < 32; ++i) {
        permutation[i] = i;
        float* entry = &table[static_cast<size_t>(i) * 4];
        for (int c = 0; c < 3; ++c) {
            // Each coordinate maps randomInt's value v to v*2/32767-1, so 0 gives -1 and 32767
            // gives 1.
            entry[c] = static_cast<float>(randomInt()) * 2.0f / 32767.0f - 1.0f;
        }
        const float length = std::sqrt(entry[0] * entry[0] + entry[1] * entry[1] + entry[2] * entry[2]);
        for (int c = 0; c < 4; ++c) {
            entry[c] /= length;
        }
    }
    for (int32_t i = 0; i < 32; ++i) {
        // j is a random index from 0 to 31, taken from randomInt shifted right by four.
        const int32_t j = (randomInt() >> 4) % 32;
        std::swap(permutation[i], permutation[j]);
        float* entry = &table[static_cast<size_t>(i) * 4];
        // w holds permutation[i] as it stands after this swap, and the whole entry is copied to
        // entry i+32 so the table repeats once.
        entry[3] = static_cast<float>(permutation[i]);
        std::copy(entry, entry + 4, &table[static_cast<size_t>(i + 32) * 4]);
    }
    return table;
}

// Keeps the names the linked program really has, with their locations.
template <typename Lookup>
void resolve(std::map<std::string, GLint>& names, Lookup lookup)
{
    for (auto it = names.begin(); it != names.end();) {
        it->second = lookup(it->first.c_str());
        // Example: a declared uniform the linked program does not use gets -1 from the lookup and
        // is erased, so later lookups find no entry for it.
        it = it->second == -1 ? names.erase(it) : std::next(it);
    }
}

} // namespace

cProgramRecord cOglRenderer::linkProgram(const cShaderState& state, const std::string& key)
{
    cProgramRecord record;
    bool complete = true;
    // Both stages share complete, so a missing module file in either one leaves the record
    // unlinked.
    const GLuint vertex = compileStage(
        GL_VERTEX_SHADER,
        stageSource(readStage(state.vertexModules(), kFallbackVertex, record.vertexUniforms, &record.attributes,
                              complete),
                    eShaderStage::kVertex));
    const GLuint fragment = compileStage(
        GL_FRAGMENT_SHADER,
        stageSource(readStage(state.fragmentModules(), kFallbackFragment, record.fragmentUniforms, nullptr, complete),
                    eShaderStage::kFragment));
    // Both compiles are reported before linking; a failed stage is still attached and linked
    // below.
    const bool vertexCompiled = reportCompile(vertex, "vert", key, state.vertexModules());
    const bool fragmentCompiled = reportCompile(fragment, "frag", key, state.fragmentModules());

    record.program = glCreateProgram();
    glAttachShader(record.program, vertex);
    glAttachShader(record.program, fragment);
    // Attribute locations must be bound before glLinkProgram to take effect.
    bindBuiltInAttributes(record.program);
    glLinkProgram(record.program);
    // Short-circuit: reportLink runs, and prints the linker log, only when both stages compiled; a
    // missing module file makes linked false even after a good link.
    record.linked = vertexCompiled && fragmentCompiled && reportLink(record.program, state) && complete;
    // The program keeps what it needs; the shader objects can go (detached, or the program
    // would keep them and their compiled code alive).
    glDetachShader(record.program, vertex);
    glDetachShader(record.program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // The program must be current for glUniform4fv below, which sets uniforms of the current
    // program.
    glUseProgram(record.program);

    // Only programs that declare the noise array get it: 64 vec4 uploaded once at link time, with
    // a fresh random table for each link.
    const GLint noise = glGetUniformLocation(record.program, "qvrNoisePg[0]");
    if (noise != -1) {
        glUniform4fv(noise, 64, noiseTable().data());
    }
    const GLuint program = record.program;
    // Locations come from the linked program, so names it lacks resolve to -1 and are erased.
    const auto uniform = [program](const char* name) { return glGetUniformLocation(program, name); };
    resolve(record.vertexUniforms, uniform);
    resolve(record.fragmentUniforms, uniform);
    resolve(record.attributes, [program](const char* name) { return glGetAttribLocation(program, name); });
    resolveBuiltIns(record);
    return record;
}

void cOglRenderer::createShaderProgram(cShaderState& state, cSpatialNode*)
{
    const std::string key = sourceKey(state);
    auto it = mProgramCache.find(key);
    if (it == mProgramCache.end()) {
        // Linking happens once per key; later states with the same modules reuse the cached
        // record, whose count starts at 0 and is raised below.
        it = mProgramCache.emplace(key, cCachedProgram{linkProgram(state, key), 0}).first;
    }
    ++it->second.references;
    // The id is the index of a new copy of the record; every call appends one, even on a cache
    // hit, so two states sharing a program get different ids.
    state.setProgramId(static_cast<int32_t>(mPrograms.size()));
    mPrograms.push_back(it->second.record);
    // Leaves no program bound after linking made one current.
    glUseProgram(0);
}

void cOglRenderer::bindShaderProgram(cShaderState& state)
{
    const cProgramRecord* record = programRecord(state.getProgramId());
    // An unknown or released id (-1) binds program 0.
    glUseProgram(record ? record->program : 0);
}

void cOglRenderer::applyShaderVariables(cShaderState& state)
{
    const cProgramRecord* record = programRecord(state.getProgramId());
    if (!record) {
        return;
    }
    glUseProgram(record->program);
    const auto location = [](const std::map<std::string, GLint>& names, const std::string& name) {
        const auto it = names.find(name);
        return it == names.end() ? -1 : it->second;
    };
    const cShaderVariables& vertexVars = state.vertexVars();
    const cShaderVariables& fragmentVars = state.fragmentVars();
    cSystemWrapper& system = getSystemWrapper();
    // Each value goes up only when it differs from what this program last got there.
    const GLuint program = record->program;
    const auto changed = [this, program](GLint at, const void* values, size_t count) {
        return mUniforms.changed(program, at, static_cast<const float*>(values), count);
    };
    for (const auto& [name, value] : fragmentVars.floats) {
        const GLint at = location(record->fragmentUniforms, name);
        // Fragment floats are evaluated at the system's animation phase and vertex floats below at
        // 0; a name the program lacks gives 0 at location -1, which GL ignores if it is sent.
        const float v = at == -1 ? 0.0f : value.evaluate(system.getAnimationPhase());
        if (changed(at, &v, 1)) {
            glUniform1fv(at, 1, &v);
        }
    }
    for (const auto& [name, value] : vertexVars.floats) {
        const GLint at = location(record->vertexUniforms, name);
        const float v = at == -1 ? 0.0f : value.evaluate(0.0f);
        if (changed(at, &v, 1)) {
            glUniform1fv(at, 1, &v);
        }
    }
    // vec2 values are uploaded as stored, with no evaluation.
    for (const auto* vars : {&fragmentVars, &vertexVars}) {
        const auto& names = vars == &fragmentVars ? record->fragmentUniforms : record->vertexUniforms;
        for (const auto& [name, value] : vars->vec2s) {
            if (const GLint at = location(names, name); changed(at, value.data(), 2)) {
                glUniform2fv(at, 1, value.data());
            }
        }
    }
    for (const auto* vars : {&fragmentVars, &vertexVars}) {
        const auto& names = vars == &fragmentVars ? record->fragmentUniforms : record->vertexUniforms;
        for (const auto& [name, value] : vars->vec3s) {
            const GLint at = location(names, name);
            // vec3 values from both stages are evaluated at the animation phase.
            const cVec3f v = at == -1 ? cVec3f() : value.evaluate(system.getAnimationPhase());
            if (changed(at, &v.x, 3)) {
                glUniform3fv(at, 1, &v.x);
            }
        }
    }
    for (const auto* vars : {&fragmentVars, &vertexVars}) {
        const auto& names = vars == &fragmentVars ? record->fragmentUniforms : record->vertexUniforms;
        for (const auto& [name, value] : vars->ints) {
            // The int's bits go through the float cache comparison, so only its bit pattern
            // matters for change detection.
            static_assert(sizeof(value) == sizeof(float), "an int is kept as the bits of a float");
            if (const GLint at = location(names, name); changed(at, &value, 1)) {
                glUniform1iv(at, 1, &value);
            }
        }
    }
}

void cOglRenderer::releaseShaderProgram(cShaderState& state)
{
    // The id is cleared first and the record in mPrograms stays; the key is rebuilt from the
    // state's module lists, so they must match those at creation.
    state.setProgramId(-1);
    const auto it = mProgramCache.find(sourceKey(state));
    // The last reference deletes the program and forgets its cached uniform values, so they cannot
    // match a later program given the same name.
    if (it != mProgramCache.end() && --it->second.references <= 0) {
        mUniforms.forget(it->second.record.program);
        glDeleteProgram(it->second.record.program);
        mProgramCache.erase(it);
    }
}

const cProgramRecord* cOglRenderer::programRecord(int32_t programId) const
{
    // Negative ids, including -1 after release, and ids past the end of mPrograms give null.
    return programId >= 0 && static_cast<size_t>(programId) < mPrograms.size()
               ? &mPrograms[static_cast<size_t>(programId)]
               : nullptr;
}

int32_t cOglRenderer::programShares(const std::string& key) const
{
    const auto it = mProgramCache.find(key);
    // The number of states currently holding the program for key, or 0 when none is cached.
    return it == mProgramCache.end() ? 0 : it->second.references;
}

} // namespace qvr
