// The window module's GL-free decisions: where the page's 800x600 frame lands in a canvas of
// another size, and which renderers rasterise in software.
#include "core/glWindow.h"

#include <gtest/gtest.h>

#include <vector>

using qvr::fitInside;

namespace {

std::vector<int32_t> fit(int32_t outerWidth, int32_t outerHeight)
{
    const qvr::cBlitRect r = fitInside(800, 600, outerWidth, outerHeight);
    return {r.x, r.y, r.width, r.height};
}

} // namespace

TEST(CanvasFit, TheFrameKeepsItsShapeCentredWithBlackAroundIt)
{
    EXPECT_EQ(fit(800, 600), (std::vector<int32_t>{0, 0, 800, 600}));
    EXPECT_EQ(fit(1600, 1200), (std::vector<int32_t>{0, 0, 1600, 1200}));
    EXPECT_EQ(fit(1920, 1080), (std::vector<int32_t>{240, 0, 1440, 1080}));
    EXPECT_EQ(fit(1000, 700), (std::vector<int32_t>{33, 0, 933, 700}));
    EXPECT_EQ(fit(600, 1000), (std::vector<int32_t>{0, 275, 600, 450}));
    EXPECT_EQ(fit(0, 600), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(fit(1, 1), (std::vector<int32_t>{0, 0, 1, 0}));
}

TEST(Rasteriser, KnownByTheNamesRenderersGive)
{
    using qvr::eRasteriser;
    using qvr::rasteriserOf;
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 Software Rasterizer"}) {
        EXPECT_EQ(rasteriserOf(name), eRasteriser::kMesaSoftware) << name;
    }
    for (const char* name : {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
                             "Microsoft Basic Render Driver"}) {
        EXPECT_EQ(rasteriserOf(name), eRasteriser::kOtherSoftware) << name;
    }
    // A GPU, WebGL's own masked name, and nothing at all.
    for (const char* name : {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)",
                             "ANGLE (NVIDIA, NVIDIA GeForce GTX 1060 Direct3D11 vs_5_0 ps_5_0)", "WebKit WebGL", ""}) {
        EXPECT_EQ(rasteriserOf(name), eRasteriser::kGpu) << name;
    }
}

TEST(GlCapabilities, DecidedFromTheContextsOwnAnswers)
{
    using qvr::capabilitiesOf;
    const qvr::cGlCapabilities core = capabilitiesOf("4.5 (Core Profile) Mesa 22.3.6", {}, 255.0f);
    EXPECT_TRUE(core.known);
    EXPECT_STREQ(core.glslVersion, "#version 330 core");
    EXPECT_TRUE(core.multiDraw);
    EXPECT_TRUE(core.samplesPassedCount);
    EXPECT_TRUE(core.floatLinearFilter);
    EXPECT_EQ(core.maxLineWidth, 255.0f);
    // ES filters float textures linearly only with the extension, which a page names either way.
    const qvr::cGlCapabilities es = capabilitiesOf("OpenGL ES 3.0 Mesa 22.3.6", {"GL_EXT_color_buffer_float"}, 1.0f);
    EXPECT_STREQ(es.glslVersion, "#version 300 es");
    EXPECT_FALSE(es.multiDraw);
    EXPECT_FALSE(es.samplesPassedCount);
    EXPECT_FALSE(es.floatLinearFilter);
    const qvr::cGlCapabilities page = capabilitiesOf("OpenGL ES 3.0 (WebGL 2.0)", {"OES_texture_float_linear"}, 1.0f);
    EXPECT_TRUE(page.floatLinearFilter);
    // A page can only poll its fences; a native context, desktop or ES, may wait on them.
    EXPECT_FALSE(page.clientWait);
    EXPECT_TRUE(core.clientWait);
    EXPECT_TRUE(es.clientWait);
    EXPECT_TRUE(capabilitiesOf("OpenGL ES 3.0", {"GL_OES_texture_float_linear"}, 1.0f).floatLinearFilter);
    // A context that reports no line width range still draws one-pixel lines.
    EXPECT_EQ(capabilitiesOf("OpenGL ES 3.0", {}, 0.0f).maxLineWidth, 1.0f);
    // Before any context: nothing known.
    EXPECT_FALSE(qvr::cGlCapabilities().known);
}
