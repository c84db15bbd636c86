// The uniform cache: a value goes to a program's uniform only when it changed since that program
// last got one there.
#include "render/cOglRenderer.h"

#include <gtest/gtest.h>

#include <limits>

using qvr::cUniformCache;

TEST(UniformCache, UploadsOnlyWhatChangedForThatProgram)
{
    cUniformCache cache;
    const float a[3] = {1.0f, 2.0f, 3.0f};
    const float b[3] = {1.0f, 2.0f, 4.0f};
    EXPECT_TRUE(cache.changed(7, 2, a, 3));
    EXPECT_FALSE(cache.changed(7, 2, a, 3));
    EXPECT_TRUE(cache.changed(7, 2, b, 3));
    EXPECT_TRUE(cache.changed(7, 2, a, 3));
    // Another location, another program and another length are each their own.
    EXPECT_TRUE(cache.changed(7, 3, a, 3));
    EXPECT_TRUE(cache.changed(8, 2, a, 3));
    EXPECT_TRUE(cache.changed(7, 2, a, 2));
    // -0 and 0 are different bits, and a NaN is never "the same" by value: both go up once, then not.
    const float zero = 0.0f, negativeZero = -0.0f, nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(cache.changed(9, 0, &zero, 1));
    EXPECT_TRUE(cache.changed(9, 0, &negativeZero, 1));
    EXPECT_TRUE(cache.changed(9, 0, &nan, 1));
    EXPECT_FALSE(cache.changed(9, 0, &nan, 1));
    // A location the program does not have is never uploaded.
    EXPECT_FALSE(cache.changed(7, -1, a, 3));
    // A deleted program's name can come back for another: nothing of the old one is kept.
    cache.forget(7);
    EXPECT_TRUE(cache.changed(7, 2, a, 2));
    EXPECT_FALSE(cache.changed(8, 2, a, 3));
}
