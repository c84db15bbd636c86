// Renderer benchmark: a synthetic scene as heavy as the demo's heaviest (a 120k-vertex GLSL mesh,
// a 128 x 128 glow pass, a 512 x 512 mirror camera pass, a four-step post-processing chain) drawn
// for a few hundred frames at 800 x 600. Prints frame times, and the engine's own CPU time per
// frame measured by running the same frames through a renderer that makes no GL calls.
// Run under a display: xvfb-run -s "-screen 0 800x600x24" build/bin/qvr_render_bench
// (its shader files go to a fresh directory under /tmp).
#include "core/glWindow.h"
#include "render/cNullRenderer.h"
#include "render/cOglRenderer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

using namespace qvr;
using cClock = std::chrono::steady_clock;

namespace {

// Builds a synthetic scene graph (one large wave-shaded mesh, a glow texture pass on the main
// camera, a mirrored camera's texture pass and a nine-step blur chain over four post-processing
// steps) and then times it twice. main writes the shader modules into a scratch directory, builds
// the scene, prepares it with the GL renderer and only then links the post-processing textures.
// The GL loop times drawFrame plus glFinish per frame after ten warm-up frames. The null renderer
// loop times the same frames without GL, and the report subtracts the two medians to estimate the
// time spent inside GL.
constexpr int kFrames = 300;
// The grid has kGrid - 1 = 346 cells a side, each split into two triangles, so the mesh has 346 *
// 346 * 2 = 239432 triangles.
constexpr int kGrid = 347;  // 347 x 347 = 120409 vertices

// Replaces the file at path, relative to the working directory; the temporary stream flushes and
// closes at the end of the statement, and nothing reports a failed write.
void writeText(const char* path, const char* text)
{
    std::ofstream(path) << text;
}

// The materials below name these modules without the .glsl suffix. bench_wave displaces vertices
// along y by a sine of x and phase, bench_light shades against a fixed light direction plus a
// repeating uv ramp, bench_quad passes the quad's texture coordinate through, and bench_blur
// averages nine taps spaced by stepUv.
void writeShaders()
{
    writeText("bench_wave.glsl",
              "uniform float phase;\nuniform vec3 qvrCamPos;\nattribute vec3 normals;\n"
              "attribute vec2 texCoord1;\nvarying vec3 n;\nvarying vec2 uv;\n"
              "void main() { vec4 p = gl_Vertex; p.y += sin(p.x * 0.05 + phase) * 4.0;\n"
              "  n = normals; uv = texCoord1; gl_Position = gl_ModelViewProjectionMatrix * p; }\n");
    writeText("bench_light.glsl",
              "uniform vec3 tint;\nvarying vec3 n;\nvarying vec2 uv;\n"
              "void main() { float l = max(dot(normalize(n), vec3(0.3, 0.9, 0.3)), 0.0);\n"
              "  gl_FragColor = vec4(tint * (0.2 + l) + vec3(fract(uv * 8.0), 0.0) * 0.1, 1.0); }\n");
    writeText("bench_quad.glsl",
              "void main() { gl_TexCoord[0] = gl_MultiTexCoord0; gl_Position = ftransform(); }\n");
    writeText("bench_blur.glsl",
              "uniform sampler2D src;\nuniform vec2 stepUv;\n"
              "void main() { vec2 t = gl_TexCoord[0].st; vec4 c = vec4(0.0);\n"
              "  for (int i = -4; i <= 4; ++i) c += texture2D(src, t + stepUv * float(i)) / 9.0;\n"
              "  gl_FragColor = c; }\n");
}

// Lays out a kGrid x kGrid grid of vertices 4 units apart in x and z, centred on x = 0, at y = -20
// and starting 40 units along z, so vertex index i = z * kGrid + x. Positions, normals and uvs are
// filled in the same loop, giving every attribute one entry per vertex; the attribute names must
// match those declared in bench_wave.
cGeometryNode* buildMesh(cScenegraph& graph)
{
    cGeometryNode* mesh = graph.createGeometryNode();
    mesh->getName() = "ocean";
    auto& positions = mesh->getPositions();
    auto& normals = mesh->getVec3Attributes()["normals"];
    auto& uvs = mesh->getVec2Attributes()["texCoord1"];
    for (int z = 0; z < kGrid; ++z) {
        for (int x = 0; x < kGrid; ++x) {
            // kGrid / 2 is integer division, so with kGrid 347 the column offset runs from -173 to
            // 173 and x spans -692 to 692.
            positions.emplace_back((x - kGrid / 2) * 4.0f, -20.0f, 40.0f + z * 4.0f);
            normals.emplace_back(0.0f, 1.0f, 0.0f);
            // uv runs from 0 at the first row or column to 1 at the last.
            uvs.push_back({x / float(kGrid - 1), z / float(kGrid - 1)});
        }
    }
    // Each cell with corner i gives the triangles (i, i + kGrid, i + 1) and (i + 1, i + kGrid, i +
    // kGrid + 1). The loops stop one short of the edge so that i + kGrid + 1 stays inside the
    // grid; cell (0, 0), for example, uses vertices 0, 347, 1 and 1, 347, 348.
    for (uint32_t z = 0; z + 1 < kGrid; ++z) {
        for (uint32_t x = 0; x + 1 < kGrid; ++x) {
            const uint32_t i = z * kGrid + x;
            mesh->getTriangles().push_back({i, i + kGrid, i + 1});
            mesh->getTriangles().push_back({i + 1, i + kGrid, i + kGrid + 1});
        }
    }
    // Called once the positions are final, so the bounds cover every vertex.
    mesh->computeBounds();
    cMaterial& m = mesh->getMaterial();
    // Culling is off, so the grid draws whichever way its triangles face the viewer, including
    // through the mirror camera's flipping y scale.
    m.getPrimitiveState().setCullMode(kCullNone);
    m.getShaderState().vertexModules() = {"bench_wave"};
    m.getShaderState().fragmentModules() = {"bench_light"};
    m.getShaderState().vertexVars().floats["phase"] = cAnimatableFloat(1.0f);
    m.getShaderState().fragmentVars().vec3s["tint"] = cAnimatableVec3f(cVec3f(0.2f, 0.5f, 0.9f));
    graph.getRoot()->addChild(mesh);
    return mesh;
}

// A render pass that draws only the subtree under include into a square, linear-filtered texture
// of size x size; mainOnly is stored as mainCameraOnly.
cRenderPass texturePass(cSpatialNode* include, int32_t size, bool mainOnly)
{
    cRenderPass pass;
    pass.include = {{include, 0}};
    pass.mainCameraOnly = mainOnly;
    pass.target.kind = kTargetTexture;
    pass.target.texture.setSize(size, size);
    pass.target.texture.setFilter(kFilterLinear);
    return pass;
}

// The glow pass on the active camera renders the mesh at 128 x 128, and the mirror camera, flipped
// by a y scale of -1, renders it at 512 x 512. Four blur steps follow, each set up to read a
// texture from a render target.
void buildScene(cScenegraph& graph)
{
    cGeometryNode* mesh = buildMesh(graph);
    graph.getActiveCamera()->addRenderPass(texturePass(mesh, 128, true));  // glow source
    cCameraNode* mirror = graph.createCameraNode();
    mirror->getName() = "mirror";
    mirror->scale.set(1.0f, -1.0f, 1.0f);
    graph.getRoot()->addChild(mirror);
    mirror->addRenderPass(texturePass(mesh, 512, false));

    std::vector<cPostProcessStep>& chain = graph.getPostProcessChain();
    chain.resize(4);
    for (size_t i = 0; i < chain.size(); ++i) {
        cPostProcessStep& step = chain[i];
        cShaderState& s = step.material.getShaderState();
        s.vertexModules() = {"bench_quad"};
        s.fragmentModules() = {"bench_blur"};
        s.fragmentVars().ints["src"] = 0;
        // Even steps blur along y and odd steps along x, one 128-pixel texel per tap: step 0 gets
        // (0, 1/128) and step 1 gets (1/128, 0).
        s.fragmentVars().vec2s["stepUv"] = {i % 2 ? 1.0f / 128 : 0.0f, i % 2 ? 0.0f : 1.0f / 128};
        step.material.getTextureState(0).setSource(kTextureFromRenderTarget);
        step.material.getZBufferState().setTest(false);
        // Steps 0 to 2 draw into 128 x 128 textures, and step 3 draws onto the screen with
        // additive blending.
        step.target.kind = i < 3 ? kTargetTexture : kTargetScreen;
        step.target.texture.setSize(128, 128);
        step.target.texture.setFilter(kFilterLinear);
    }
    chain[3].material.getBlendingState().setMode(kBlendAdditive);
    // The order runs step 0 once, steps 1 and 2 alternately four times, then step 3, which is nine
    // runs over four steps. As linked in linkTargets, every run of step 1 reads step 0's target
    // and every run of step 2 reads step 1's.
    graph.getPostProcessSteps() = {0, 1, 2, 1, 2, 1, 2, 1, 3};
}

// Reads the glow target into step 0 and links the blur steps (ids are known after preparing).
void linkTargets(cScenegraph& graph)
{
    std::vector<cPostProcessStep>& chain = graph.getPostProcessChain();
    // Render pass 0 is the glow pass, the first pass that buildScene adds to the active camera.
    chain[0].material.getTextureState(0).setTextureId(graph.getActiveCamera()->getRenderPass(0).target.id);
    chain[1].material.getTextureState(0).setTextureId(chain[0].target.id);
    chain[2].material.getTextureState(0).setTextureId(chain[1].target.id);
    chain[3].material.getTextureState(0).setTextureId(chain[2].target.id);
}

// Takes values by copy, so sorting leaves the caller's vector in frame order. The index truncates:
// with 300 values, p 0.95 gives 0.95 * 299 = 284.05, which is index 284, and p 0.5 gives index
// 149. values must not be empty.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * (values.size() - 1))];
}

// Converts any clock duration to fractional milliseconds, so sub-millisecond null-renderer frames
// keep their precision.
double ms(cClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main()
{
    // The GL context has to exist first, because the renderer's preparation and the glGetString
    // call below need it.
    if (!createGlWindow(800, 600, "Quorvane bench", false)) {
        return 1;
    }
    // Shader modules are files relative to the working directory: keep them in a scratch one.
    char scratch[] = "/tmp/qvr-bench-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, so scratch then names the new directory that chdir
    // enters; if either call fails, the program exits with status 1.
    if (!mkdtemp(scratch) || chdir(scratch) != 0) {
        return 1;
    }
    writeShaders();
    cScenegraph graph;
    buildScene(graph);
    cOglRenderer renderer;
    // Both preparations run before linkTargets, which reads the render target ids they assign.
    renderer.prepareSceneGraph(graph);
    renderer.prepareScene(graph);
    linkTargets(graph);

    std::vector<double> frames, engine;
    // The first ten frames run but are dropped, so frames ends up holding exactly kFrames times.
    for (int i = 0; i < kFrames + 10; ++i) {
        graph.findNode("ocean")->translate(cVec3f(0.0f, 0.0f, 0.0f));  // dirty every frame
        const auto start = cClock::now();
        // The clear and glFinish fall inside the timed span, so each time includes the GPU
        // completing the frame; swapGlBuffers falls outside it.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer.drawFrame(graph, 0.0f);
        glFinish();
        const auto end = cClock::now();
        swapGlBuffers();
        if (i >= 10) {  // the first frames compile and upload lazily in the driver
            frames.push_back(ms(end - start));
        }
    }
    // The null renderer walks the same graph without GL calls, timed with no clear, no finish and
    // no warm-up frames.
    cNullRenderer null;
    for (int i = 0; i < kFrames; ++i) {
        graph.findNode("ocean")->translate(cVec3f(0.0f, 0.0f, 0.0f));
        const auto start = cClock::now();
        null.drawFrame(graph, 0.0f);
        engine.push_back(ms(cClock::now() - start));
    }
    // glGetString can return null, hence the "?" fallback.
    const char* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("renderer benchmark: %d frames at 800x600 on %s\n", kFrames, renderer_name ? renderer_name : "?");
    std::printf("  scene: %zu vertices, %zu triangles, glow pass 128x128, mirror pass 512x512, "
                "post-processing 9 steps over 4\n",
                graph.findNode("ocean") ? static_cast<cGeometryNode*>(graph.findNode("ocean"))->getPositions().size() : 0,
                static_cast<cGeometryNode*>(graph.findNode("ocean"))->getTriangles().size());
    std::printf("  frame time (drawFrame + glFinish): median %.2f ms, p95 %.2f ms\n",
                percentile(frames, 0.5), percentile(frames, 0.95));
    std::printf("  engine CPU per frame (update, traversal, state order, no GL): median %.3f ms, p95 %.3f ms\n",
                percentile(engine, 0.5), percentile(engine, 0.95));
    // This subtracts two medians taken from separate runs rather than pairing each frame with its
    // engine time.
    std::printf("  inside GL per frame (frame - engine, medians): %.2f ms\n",
                percentile(frames, 0.5) - percentile(engine, 0.5));
    return 0;
}
