// Where the page's 800x600 frame lands in a canvas of another size.
#include "core/glWindow.h"

#include <gtest/gtest.h>

#include <vector>

using qvr::fitInside;

namespace {

std::vector<int32_t> fit(int32_t outerWidth, int32_t outerHeight)
{
    // The inner frame is always 800×600. The four fields come back as one vector so that a single
    // EXPECT_EQ compares them all.
    const qvr::cBlitRect r = fitInside(800, 600, outerWidth, outerHeight);
    return {r.x, r.y, r.width, r.height};
}

} // namespace

TEST(CanvasFit, TheFrameKeepsItsShapeCentredWithBlackAroundIt)
{
    EXPECT_EQ(fit(800, 600), (std::vector<int32_t>{0, 0, 800, 600}));
    EXPECT_EQ(fit(1600, 1200), (std::vector<int32_t>{0, 0, 1600, 1200}));
    // For 1920×1080, the height limits the frame: 1080 * 4 / 3 = 1440 wide, and x = (1920 − 1440)
    // / 2 = 240. For 1000×700, 933.3 rounds down to 933, so x = 33. For 1×1, the height 0.75
    // becomes 0.
    EXPECT_EQ(fit(1920, 1080), (std::vector<int32_t>{240, 0, 1440, 1080}));
    EXPECT_EQ(fit(1000, 700), (std::vector<int32_t>{33, 0, 933, 700}));
    EXPECT_EQ(fit(600, 1000), (std::vector<int32_t>{0, 275, 600, 450}));
    EXPECT_EQ(fit(0, 600), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(fit(1, 1), (std::vector<int32_t>{0, 0, 1, 0}));
}
