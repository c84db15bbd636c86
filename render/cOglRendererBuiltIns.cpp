// What the renderer gives every program in place of the fixed-function stage: the engine's
// matrices and point size as program values (uploaded only when they changed for that program),
// the built-in vertex attributes' values where a mesh has no array for them, the stage program for
// draws without a program of their own, and quads, text and kept indices from stream buffers.
#include "render/cOglRenderer.h"

#include "core/glWindow.h"
#include "render/glslTranslate.h"

#include <cmath>
#include <cstring>

namespace qvr {

namespace {

// Transpose of the inverse of the upper 3 x 3 of a column-major 4 x 4: how normals go to the eye.
std::array<float, 9> normalMatrixOf(const std::array<float, 16>& m)
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const double s = det != 0.0 ? 1.0 / det : 0.0;
    // The inverse's transpose is the cofactor matrix over the determinant, stored column-major.
    const double cofactors[9] = {(e * i - f * h), -(d * i - f * g), (d * h - e * g),
                                 -(b * i - c * h), (a * i - c * g), -(a * h - b * g),
                                 (b * f - c * e), -(a * f - c * d), (a * e - b * d)};
    std::array<float, 9> n{};
    // cofactors[row * 3 + column] of the original; the transpose of the inverse has them at
    // (row, column): column-major index column * 3 + row.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            n[static_cast<size_t>(column * 3 + row)] = static_cast<float>(cofactors[row * 3 + column] * s);
        }
    }
    return n;
}

// The stage program: what the fixed-function stage did for the engine's states. The vertex's
// colour (the current colour where the mesh has none) times, on unit 0, a 2D texture at the
// vertex's coordinates (a point sprite's own across the sprite) or a cube target at the
// reflection of the view direction in eye space, as GL's reflection map generated it.
const char* const kStageVertex =
    "varying vec4 colour;\nvarying vec2 uv;\nvarying vec3 reflection;\n"
    "void main() {\n"
    "    vec4 eye = gl_ModelViewMatrix * gl_Vertex;\n"
    "    gl_Position = gl_ProjectionMatrix * eye;\n"
    "    colour = gl_Color;\n"
    "    uv = gl_MultiTexCoord0.xy;\n"
    "    vec3 u = normalize(eye.xyz);\n"
    "    vec3 n = normalize(gl_NormalMatrix * gl_Normal);\n"
    "    reflection = u - 2.0 * dot(n, u) * n;\n"
    "}\n";
const char* const kStageFragment =
    "uniform int qvr_Texturing;\nuniform bool qvr_Sprite;\n"
    "uniform sampler2D qvr_Texture;\nuniform samplerCube qvr_CubeTexture;\n"
    "varying vec4 colour;\nvarying vec2 uv;\nvarying vec3 reflection;\n"
    "void main() {\n"
    "    vec4 c = colour;\n"
    "    if (qvr_Texturing == 1) {\n"
    "        c *= texture2D(qvr_Texture, qvr_Sprite ? gl_PointCoord : uv);\n"
    "    } else if (qvr_Texturing == 2) {\n"
    "        c *= textureCube(qvr_CubeTexture, reflection);\n"
    "    }\n"
    "    gl_FragColor = c;\n"
    "}\n";

// The unit a stage program's unused sampler is pointed at: samplers of two kinds may not share
// the unit a draw samples.
constexpr GLint kSpareUnit = cMaterial::kTextureUnits - 1;

// Room for this many quads' vertices in the stream buffer before it is renewed.
constexpr size_t kStreamQuads = 1024;

struct cQuadVertex {
    float x, y, u, v;
};

} // namespace

bool cUniformCache::changed(GLuint program, GLint location, const float* values, size_t count)
{
    if (location < 0) {
        return false;
    }
    std::vector<float>& kept = mValues[(static_cast<uint64_t>(program) << 32) | static_cast<uint32_t>(location)];
    if (kept.size() == count && std::memcmp(kept.data(), values, count * sizeof(float)) == 0) {
        return false;
    }
    kept.assign(values, values + count);
    return true;
}

void cUniformCache::forget(GLuint program)
{
    for (auto it = mValues.begin(); it != mValues.end();) {
        it = (it->first >> 32) == program ? mValues.erase(it) : std::next(it);
    }
}

void cOglRenderer::resolveBuiltIns(cProgramRecord& record)
{
    const GLuint p = record.program;
    record.builtIns.modelview = glGetUniformLocation(p, kEsModelViewMatrix);
    record.builtIns.projection = glGetUniformLocation(p, kEsProjectionMatrix);
    record.builtIns.modelviewProjection = glGetUniformLocation(p, kEsModelViewProjectionMatrix);
    record.builtIns.normalMatrix = glGetUniformLocation(p, kEsNormalMatrix);
    record.builtIns.pointSize = glGetUniformLocation(p, kEsPointSize);
    record.builtIns.texturing = glGetUniformLocation(p, "qvr_Texturing");
    record.builtIns.sprite = glGetUniformLocation(p, "qvr_Sprite");
    record.builtIns.texture = glGetUniformLocation(p, "qvr_Texture");
    record.builtIns.cubeTexture = glGetUniformLocation(p, "qvr_CubeTexture");
}

void cOglRenderer::bindBuiltInAttributes(GLuint program)
{
    glBindAttribLocation(program, kAttribVertex, kEsVertex);
    glBindAttribLocation(program, kAttribNormal, kEsNormal);
    glBindAttribLocation(program, kAttribColor, kEsColor);
    glBindAttribLocation(program, kAttribTexCoord0, kEsMultiTexCoord0);
}

void cOglRenderer::uploadBuiltIns(const cProgramRecord& record, float pointSize, bool sprite)
{
    const cBuiltInLocations& at = record.builtIns;
    const GLuint p = record.program;
    const std::array<float, 16>& modelview = mModelview.top();
    const std::array<float, 16>& projection = mProjection.top();
    if (mUniforms.changed(p, at.modelview, modelview.data(), 16)) {
        glUniformMatrix4fv(at.modelview, 1, GL_FALSE, modelview.data());
    }
    if (mUniforms.changed(p, at.projection, projection.data(), 16)) {
        glUniformMatrix4fv(at.projection, 1, GL_FALSE, projection.data());
    }
    if (at.modelviewProjection != -1) {
        const std::array<float, 16> mvp = cMatrixStack::product(projection, modelview);
        if (mUniforms.changed(p, at.modelviewProjection, mvp.data(), 16)) {
            glUniformMatrix4fv(at.modelviewProjection, 1, GL_FALSE, mvp.data());
        }
    }
    if (at.normalMatrix != -1) {
        const std::array<float, 9> normal = normalMatrixOf(modelview);
        if (mUniforms.changed(p, at.normalMatrix, normal.data(), 9)) {
            glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, normal.data());
        }
    }
    if (mUniforms.changed(p, at.pointSize, &pointSize, 1)) {
        glUniform1f(at.pointSize, pointSize);
    }
    // The stage program's texturing, from what unit 0 was given.
    const float texturing = static_cast<float>(mStageTexture);
    if (mUniforms.changed(p, at.texturing, &texturing, 1)) {
        glUniform1i(at.texturing, static_cast<GLint>(mStageTexture));
        const bool cube = mStageTexture == eStageTexture::kCubeReflection;
        glUniform1i(at.texture, cube ? kSpareUnit : 0);
        glUniform1i(at.cubeTexture, cube ? 0 : kSpareUnit);
    }
    const float isSprite = sprite ? 1.0f : 0.0f;
    if (mUniforms.changed(p, at.sprite, &isSprite, 1)) {
        glUniform1i(at.sprite, sprite ? 1 : 0);
    }
    // The vertex colour and normal of a mesh without arrays for them: the current colour and the
    // normal (0, 0, 1), as the fixed-function stage had them.
    if (!mAttributeDefaultsSet || mColorAttribute != mCurrentColor) {
        glVertexAttrib4fv(kAttribColor, mCurrentColor.data());
        mColorAttribute = mCurrentColor;
    }
    if (!mAttributeDefaultsSet) {
        glVertexAttrib4f(kAttribNormal, 0.0f, 0.0f, 1.0f, 1.0f);
        mAttributeDefaultsSet = true;
    }
}

cProgramRecord cOglRenderer::linkBuiltInProgram(const char* vertexSource, const char* fragmentSource,
                                                const char* name)
{
    const auto compile = [name](GLenum kind, const char* source, eShaderStage stage) {
        const std::string text = translateGlsl({{name, {source}}}, stage, glCapabilities().glslVersion).source;
        const char* lines = text.c_str();
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &lines, nullptr);
        glCompileShader(shader);
        return shader;
    };
    cProgramRecord record;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, eShaderStage::kVertex);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, eShaderStage::kFragment);
    record.program = glCreateProgram();
    glAttachShader(record.program, vertex);
    glAttachShader(record.program, fragment);
    bindBuiltInAttributes(record.program);
    glLinkProgram(record.program);
    glDetachShader(record.program, vertex);
    glDetachShader(record.program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(record.program, GL_LINK_STATUS, &linked);
    record.linked = linked == GL_TRUE;
    resolveBuiltIns(record);
    return record;
}

const cProgramRecord& cOglRenderer::stageProgram()
{
    if (mStageProgram.program == 0) {
        mStageProgram = linkBuiltInProgram(kStageVertex, kStageFragment, "the stage program");
    }
    return mStageProgram;
}

void cOglRenderer::setCurrentColor(float red, float green, float blue, float alpha)
{
    mCurrentColor = {red, green, blue, alpha};
}

const cProgramRecord* cOglRenderer::drawingProgram(const cProgramRecord* record)
{
    if (record) {
        return record;
    }
    const cProgramRecord& stage = stageProgram();
    glUseProgram(stage.program);
    return &stage;
}

GLintptr cOglRenderer::streamVertices(const void* data, size_t bytes)
{
    const size_t capacity = kStreamQuads * 6 * sizeof(cQuadVertex);
    if (mQuadBuffer == 0) {
        glGenBuffers(1, &mQuadBuffer);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    if (mQuadBufferUsed == 0 || mQuadBufferUsed + bytes > capacity) {
        // A fresh store: the draws still reading the old one keep it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(capacity, bytes)), nullptr, GL_STREAM_DRAW);
        mQuadBufferUsed = 0;
    }
    const auto at = static_cast<GLintptr>(mQuadBufferUsed);
    glBufferSubData(GL_ARRAY_BUFFER, at, static_cast<GLsizeiptr>(bytes), data);
    mQuadBufferUsed += bytes;
    return at;
}

void cOglRenderer::drawQuads(const float* corners, size_t quads, const cProgramRecord* record,
                             const std::vector<GLuint>* textures)
{
    // Each quad as two triangles, split as a GL quad is: (0, 1, 2) and (0, 2, 3).
    std::vector<cQuadVertex> vertices;
    vertices.reserve(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const float* c = corners + q * 8;  // x0 y0 x1 y1 u0 v0 u1 v1
        const cQuadVertex a{c[0], c[1], c[4], c[5]}, b{c[2], c[1], c[6], c[5]};
        const cQuadVertex d{c[2], c[3], c[6], c[7]}, e{c[0], c[3], c[4], c[7]};
        vertices.insert(vertices.end(), {a, b, d, a, d, e});
    }
    record = drawingProgram(record);
    uploadBuiltIns(*record, 1.0f, false);
    const GLintptr at = streamVertices(vertices.data(), vertices.size() * sizeof(cQuadVertex));
    glEnableVertexAttribArray(kAttribVertex);
    glVertexAttribPointer(kAttribVertex, 2, GL_FLOAT, GL_FALSE, sizeof(cQuadVertex), reinterpret_cast<const void*>(at));
    glEnableVertexAttribArray(kAttribTexCoord0);
    glVertexAttribPointer(kAttribTexCoord0, 2, GL_FLOAT, GL_FALSE, sizeof(cQuadVertex),
                          reinterpret_cast<const void*>(at + 2 * static_cast<GLintptr>(sizeof(float))));
    if (!textures) {
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads * 6));
    }
    for (size_t q = 0; textures && q < quads; ++q) {
        glBindTexture(GL_TEXTURE_2D, (*textures)[q]);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(q * 6), 6);
    }
    glDisableVertexAttribArray(kAttribVertex);
    glDisableVertexAttribArray(kAttribTexCoord0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void cOglRenderer::drawQuad(float x0, float y0, float x1, float y1, const cProgramRecord* record, float u0,
                            float v0, float u1, float v1)
{
    const float corners[8] = {x0, y0, x1, y1, u0, v0, u1, v1};
    drawQuads(corners, 1, record, nullptr);
}

void cOglRenderer::drawTextFromBuffers(const cFontOGL* font, float x, float y, const std::string& text)
{
    if (!font || !font->isBuilt()) {
        return;
    }
    // Alpha blended over the frame, no depth test, each glyph's texture modulating the colour.
    const std::array<GLboolean, 3> enables = saveEnables();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const eStageTexture texturing = mStageTexture;
    mStageTexture = eStageTexture::k2D;
    const float height = lineHeight(font->getSize());
    const std::vector<std::string> lines = textLines(text);
    const std::array<float, 16> current = mModelview.top();
    for (size_t k = 0; k < lines.size(); ++k) {
        // The line's origin before the current model-view matrix.
        pushMatrix(kModelview);
        mModelview.loadIdentity();
        mModelview.translate(x, y - height * static_cast<float>(k), 0.0f);
        mModelview.multiply(current.data());
        std::vector<float> corners;
        std::vector<GLuint> textures;
        float pen = 0.0f;
        for (const char c : lines[k]) {
            const cGlyphPlacement g = font->getGlyph(c);
            corners.insert(corners.end(), {pen + g.left, g.bottom, pen + g.left + g.width, g.bottom + g.height, 0.0f,
                                           g.t, g.s, 0.0f});
            textures.push_back(g.texture);
            pen += g.advance;
        }
        if (!textures.empty()) {
            drawQuads(corners.data(), textures.size(), nullptr, &textures);
        }
        popMatrix(kModelview);
    }
    mStageTexture = texturing;
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    restoreEnables(enables);
}

void cOglRenderer::drawStreamedIndices(const uint32_t* indices, size_t count)
{
    if (mStreamBuffer == 0) {
        glGenBuffers(1, &mStreamBuffer);
    }
    // A fresh store each time: a draw still reading the last one is not waited for.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mStreamBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
}

std::array<GLboolean, 3> cOglRenderer::saveEnables() const
{
    return {glIsEnabled(GL_BLEND), glIsEnabled(GL_CULL_FACE), glIsEnabled(GL_DEPTH_TEST)};
}

void cOglRenderer::restoreEnables(const std::array<GLboolean, 3>& enables)
{
    const GLenum caps[3] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST};
    for (size_t k = 0; k < 3; ++k) {
        if (enables[k]) {
            glEnable(caps[k]);
        } else {
            glDisable(caps[k]);
        }
    }
}

} // namespace qvr
