// What an OpenGL ES 3.0 context (and WebGL 2) lacks that the desktop context has built in, made by
// the renderer: the built-in matrices and point size as program values, a program for draws
// without one, quads and kept indices from buffers, and the enables a view changes.
#include "render/cOglRenderer.h"

#include "core/glWindow.h"
#include "render/glslTranslate.h"

#include <cmath>

namespace qvr {

namespace {

// Transpose of the inverse of the upper 3 x 3 of a column-major 4 x 4: how normals go to the eye.
std::array<float, 9> normalMatrixOf(const std::array<float, 16>& m)
{
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    // Names the upper 3 x 3 by row: a, b, c is the first row, read from column-major indices 0, 4
    // and 8.
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A singular matrix, such as one with a scale of 0 on an axis, gives a factor of 0 here
    // instead of dividing by zero.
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
            // For a uniform scale by 2, det is 8 and each diagonal cofactor is 4, so each diagonal
            // entry is 0.5, which undoes the scale on normals.
            n[static_cast<size_t>(column * 3 + row)] = static_cast<float>(cofactors[row * 3 + column] * s);
        }
    }
    return n;
}

// Sources in the desktop GLSL dialect; linkBuiltInProgram passes each through translateForEs
// before compiling it.
const char* const kFixedVertex = "void main() { gl_Position = ftransform(); }";
const char* const kGlyphVertex = "varying vec2 uv;\nvoid main() { uv = gl_MultiTexCoord0.xy; gl_Position = ftransform(); }";
const char* const kGlyphFragment = "uniform sampler2D qvr_Glyph;\nuniform vec4 qvr_CurrentColor;\nvarying vec2 uv;\n"
                                   "void main() { gl_FragColor = qvr_CurrentColor * texture2D(qvr_Glyph, uv); }";
const char* const kFixedFragment = "uniform vec4 qvr_CurrentColor;\nvoid main() { gl_FragColor = qvr_CurrentColor; }";

} // namespace

// mEs is negative until the first call, then 1 for an ES or WebGL context and 0 for desktop, so
// the context is asked only once.
bool cOglRenderer::es()
{
    if (mEs < 0) {
        mEs = isEsContext() ? 1 : 0;
    }
    return mEs == 1;
}

// Each location is -1 when the program does not use that name, and uploadBuiltIns tests for -1
// before every upload; texCoord0 is an attribute location, not a uniform.
void cOglRenderer::resolveBuiltIns(cProgramRecord& record)
{
    const GLuint p = record.program;
    record.builtIns.modelview = glGetUniformLocation(p, kEsModelViewMatrix);
    record.builtIns.projection = glGetUniformLocation(p, kEsProjectionMatrix);
    record.builtIns.modelviewProjection = glGetUniformLocation(p, kEsModelViewProjectionMatrix);
    record.builtIns.normalMatrix = glGetUniformLocation(p, kEsNormalMatrix);
    record.builtIns.pointSize = glGetUniformLocation(p, kEsPointSize);
    record.builtIns.currentColor = glGetUniformLocation(p, "qvr_CurrentColor");
    record.builtIns.texCoord0 = glGetAttribLocation(p, kEsMultiTexCoord0);
}

// GL uniform calls set values on the program in use, so this runs after glUseProgram and reads the
// matrix-stack tops as they stand for the coming draw.
void cOglRenderer::uploadBuiltIns(const cProgramRecord& record, float pointSize)
{
    const cBuiltInLocations& at = record.builtIns;
    const std::array<float, 16>& modelview = mModelview.top();
    const std::array<float, 16>& projection = mProjection.top();
    if (at.modelview != -1) {
        glUniformMatrix4fv(at.modelview, 1, GL_FALSE, modelview.data());
    }
    if (at.projection != -1) {
        glUniformMatrix4fv(at.projection, 1, GL_FALSE, projection.data());
    }
    if (at.modelviewProjection != -1) {
        // Projection times model-view, because a vertex goes through model-view first.
        glUniformMatrix4fv(at.modelviewProjection, 1, GL_FALSE, cMatrixStack::product(projection, modelview).data());
    }
    if (at.normalMatrix != -1) {
        glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, normalMatrixOf(modelview).data());
    }
    if (at.pointSize != -1) {
        glUniform1f(at.pointSize, pointSize);
    }
    if (at.currentColor != -1) {
        glUniform4fv(at.currentColor, 1, mCurrentColor.data());
    }
}

// Attribute 0 is bound to the vertex name before linking so that the positions drawQuad feeds at
// attribute 0 reach it; only the link status is kept, not compile logs.
cProgramRecord cOglRenderer::linkBuiltInProgram(const char* vertexSource, const char* fragmentSource,
                                                const char* name)
{
    const auto compile = [name](GLenum kind, const char* source, eShaderStage stage) {
        const std::string text = translateForEs({{name, {source}}}, stage).source;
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
    glBindAttribLocation(record.program, 0, kEsVertex);
    glLinkProgram(record.program);
    // A shader deleted while attached stays with the program until the program itself is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(record.program, GL_LINK_STATUS, &linked);
    record.linked = linked == GL_TRUE;
    resolveBuiltIns(record);
    return record;
}

const cProgramRecord& cOglRenderer::fixedFunctionProgram()
{
    // Program name 0 means not yet built: it is linked on first use and kept, and a failed link
    // still leaves a nonzero name, so the link is not tried again.
    if (mFixedProgram.program == 0) {
        mFixedProgram = linkBuiltInProgram(kFixedVertex, kFixedFragment, "the fixed-function stand-in");
    }
    return mFixedProgram;
}

const cProgramRecord& cOglRenderer::glyphProgram()
{
    if (mGlyphProgram.program == 0) {
        mGlyphProgram = linkBuiltInProgram(kGlyphVertex, kGlyphFragment, "the glyph stage");
    }
    return mGlyphProgram;
}

void cOglRenderer::setCurrentColor(float red, float green, float blue, float alpha)
{
    // The colour is kept for programs that read qvr_CurrentColor; only the desktop context also
    // takes it as its built-in current colour.
    mCurrentColor = {red, green, blue, alpha};
    if (!es()) {
        glColor4f(red, green, blue, alpha);
    }
}

void cOglRenderer::drawTextFromBuffers(const cFontOGL* font, float x, float y, const std::string& text)
{
    // A missing or unbuilt font draws nothing and leaves every state untouched.
    if (!font || !font->isBuilt()) {
        return;
    }
    // As the glyphs' display lists draw: alpha blended over the frame, no depth test.
    const std::array<GLboolean, 3> enables = saveEnables();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const cProgramRecord& program = glyphProgram();
    glUseProgram(program.program);
    // The sampler reads unit 0, the unit glActiveTexture selected above, where each glyph's
    // texture is bound.
    glUniform1i(glGetUniformLocation(program.program, "qvr_Glyph"), 0);
    const float height = lineHeight(font->getSize());
    const std::vector<std::string> lines = textLines(text);
    for (size_t k = 0; k < lines.size(); ++k) {
        // The line's origin before the current model-view matrix, as drawText places it.
        pushMatrix(GL_MODELVIEW);
        const std::array<float, 16> current = mModelview.top();
        mModelview.loadIdentity();
        mModelview.translate(x, y - height * static_cast<float>(k), 0.0f);
        mModelview.multiply(current.data());
        float pen = 0.0f;
        for (const char c : lines[k]) {
            const cGlyphPlacement g = font->getGlyph(c);
            glBindTexture(GL_TEXTURE_2D, g.texture);
            // u runs from 0 to g.s left to right, and v runs from g.t at the bottom edge to 0 at
            // the top edge.
            drawQuad(pen + g.left, g.bottom, pen + g.left + g.width, g.bottom + g.height, &program, 0.0f, g.t, g.s,
                     0.0f);
            // The pen moves by the advance alone, not by the glyph's left offset or width.
            pen += g.advance;
        }
        popMatrix(GL_MODELVIEW);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    restoreEnables(enables);
}

const cProgramRecord* cOglRenderer::drawingProgram(const cProgramRecord* record)
{
    // On desktop a null record is returned as it is, and the built-in pipeline draws; on ES a null
    // record is replaced by the flat-colour program, which is made current here.
    if (record || !es()) {
        return record;
    }
    const cProgramRecord& fixed = fixedFunctionProgram();
    glUseProgram(fixed.program);
    return &fixed;
}

void cOglRenderer::drawQuad(float x0, float y0, float x1, float y1, const cProgramRecord* record, float u0,
                            float v0, float u1, float v1)
{
    // Two triangles, split as a GL quad is: (0, 1, 2) and (0, 2, 3).
    const float vertices[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                                  {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    // One buffer is made once and refilled for every quad, hence GL_STREAM_DRAW.
    if (mQuadBuffer == 0) {
        glGenBuffers(1, &mQuadBuffer);
    }
    record = drawingProgram(record);
    if (record) {
        // A quad has no points, so the point size passed is just 1.
        uploadBuiltIns(*record, 1.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, mQuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // Each vertex row is four floats: the positions are its first two, and the texture coordinates
    // start two floats in.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof vertices[0], nullptr);
    const GLint texCoord = record ? record->builtIns.texCoord0 : -1;
    // -1 means the program has no such attribute, and location 0 already carries the positions.
    if (texCoord > 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
        glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, sizeof vertices[0],
                              reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Disabled after the draw so that a later draw which binds no array at 0 does not read this
    // buffer.
    glDisableVertexAttribArray(0);
    if (texCoord > 0) {
        glDisableVertexAttribArray(static_cast<GLuint>(texCoord));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Each call replaces the whole index buffer; count is in indices, three per triangle. The draw
// uses whatever program and vertex arrays are bound when it runs.
void cOglRenderer::drawStreamedIndices(const uint32_t* indices, size_t count)
{
    if (mStreamBuffer == 0) {
        glGenBuffers(1, &mStreamBuffer);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mStreamBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(uint32_t)), indices,
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
}

std::array<GLboolean, 3> cOglRenderer::saveEnables() const
{
    // Order is blend, cull face, depth test, matching caps in restoreEnables.
    return {glIsEnabled(GL_BLEND), glIsEnabled(GL_CULL_FACE), glIsEnabled(GL_DEPTH_TEST)};
}

void cOglRenderer::restoreEnables(const std::array<GLboolean, 3>& enables)
{
    const GLenum caps[3] = {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST};
    for (size_t k = 0; k < 3; ++k) {
        // Each cap is set explicitly either way, so one turned on or off in between is put back as
        // it was.
        if (enables[k]) {
            glEnable(caps[k]);
        } else {
            glDisable(caps[k]);
        }
    }
}

} // namespace qvr
