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
