// The engine's own mip chains: the sizes GLU would choose, the levels down to 1 x 1, the means.
#include "render/mipChain.h"

#include <gtest/gtest.h>

using namespace qvr;

TEST(MipChain, SidesGoToTheNearestPowerOfTwoAsGluChoosesThem)
{
    EXPECT_EQ(nearestPowerOfTwo(1), 1);
    EXPECT_EQ(nearestPowerOfTwo(3), 4);
    EXPECT_EQ(nearestPowerOfTwo(64), 64);
    EXPECT_EQ(nearestPowerOfTwo(600), 512);
    EXPECT_EQ(nearestPowerOfTwo(800), 1024);
    EXPECT_EQ(nearestPowerOfTwo(4224), 4096);
    EXPECT_EQ(nearestPowerOfTwo(0), 0);
}

TEST(MipChain, LevelsHalveDownToOneTexelWithRoundedMeans)
{
    // 4 x 2 RGB: two 2 x 2 blocks.
    const std::vector<uint8_t> pixels = {0, 10, 255, 1, 11, 255, 100, 0, 0, 101, 0, 0,
                                         0, 10, 255, 2, 11, 254, 100, 0, 0, 100, 1, 0};
    const std::vector<cMipLevel> levels = buildMipChain(pixels.data(), pixels.size(), 4, 2, 3);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].pixels, pixels);
    EXPECT_EQ(levels[1].width, 2);
    EXPECT_EQ(levels[1].height, 1);
    // (0+1+0+2+2)/4 = 1, (10+11+10+11+2)/4 = 11, (255+255+255+254+2)/4 = 255; (100+101+100+100+2)/4 = 100
    EXPECT_EQ(levels[1].pixels, (std::vector<uint8_t>{1, 11, 255, 100, 0, 0}));
    // One row left: pairs, their mean rounded down.
    EXPECT_EQ(levels[2].width, 1);
    EXPECT_EQ(levels[2].height, 1);
    EXPECT_EQ(levels[2].pixels, (std::vector<uint8_t>{50, 5, 127}));

    // A strip 8 x 1 of one component: 4, 2, 1 wide.
    const std::vector<uint8_t> strip = {0, 2, 4, 6, 8, 10, 12, 15};
    const std::vector<cMipLevel> stripLevels = buildMipChain(strip.data(), strip.size(), 8, 1, 1);
    ASSERT_EQ(stripLevels.size(), 4u);
    EXPECT_EQ(stripLevels[1].pixels, (std::vector<uint8_t>{1, 5, 9, 13}));
    EXPECT_EQ(stripLevels[3].pixels, (std::vector<uint8_t>{7}));
}

TEST(MipChain, OtherSidesAreScaledFirstAndBadImagesGiveNothing)
{
    // 3 x 5 RGBA of one colour: scaled to 4 x 4, the colour kept everywhere.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 15; ++i) {
        pixels.insert(pixels.end(), {200, 100, 50, 255});
    }
    const std::vector<cMipLevel> levels = buildMipChain(pixels.data(), pixels.size(), 3, 5, 4);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].width, 4);
    EXPECT_EQ(levels[0].height, 4);
    for (const cMipLevel& level : levels) {
        for (size_t i = 0; i < level.pixels.size(); i += 4) {
            ASSERT_EQ(level.pixels[i], 200);
            ASSERT_EQ(level.pixels[i + 3], 255);
        }
    }
    // Only the first level, still brought to power-of-two sides, for a texture never sampled below it.
    const std::vector<cMipLevel> first = buildMipChain(pixels.data(), pixels.size(), 3, 5, 4, false);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].width, 4);
    EXPECT_EQ(first[0].pixels, levels[0].pixels);
    EXPECT_TRUE(buildMipChain(pixels.data(), pixels.size() - 1, 3, 5, 4).empty()) << "too few bytes";
    EXPECT_TRUE(buildMipChain(nullptr, 0, 1, 1, 1).empty());
    EXPECT_TRUE(buildMipChain(pixels.data(), pixels.size(), 0, 5, 4).empty());
    EXPECT_TRUE(buildMipChain(pixels.data(), pixels.size(), 3, 5, 5).empty()) << "five components";
}
