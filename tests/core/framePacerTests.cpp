// Pacing a refresh-driven frame loop to the 33 ms frame.
#include "core/framePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using qvr::cFramePacer;

namespace {

// Runs refreshes at the given times (ms, rounded down as a millisecond clock reads them) and
// returns the indices of those that ran a frame.
std::vector<int> framesAt(const std::vector<double>& times, uint32_t clockStart = 0)
{
    cFramePacer pacer;
    std::vector<int> ran;
    for (size_t i = 0; i < times.size(); ++i) {
        const uint32_t now = clockStart + static_cast<uint32_t>(std::floor(times[i]));
        if (pacer.due(now)) {
            pacer.started(now);
            ran.push_back(static_cast<int>(i));
        }
    }
    return ran;
}

std::vector<double> refreshes(double hz, int count, double jitterMs = 0.0)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        // Alternately late and early by the jitter.
        times.push_back(i * 1000.0 / hz + (i % 2 == 0 ? jitterMs : -jitterMs));
    }
    return times;
}

} // namespace

TEST(FramePacer, RunsTheFirstRefreshThenEveryOtherOneAtSixtyHertzEvenWithJitter)
{
    for (const double jitter : {0.0, 1.5}) {
        const std::vector<int> ran = framesAt(refreshes(60.0, 13, jitter));
        EXPECT_EQ(ran, (std::vector<int>{0, 2, 4, 6, 8, 10, 12})) << "jitter " << jitter;
    }
}

TEST(FramePacer, NeverRunsFasterThanTheFrameLessItsToleranceOnFastDisplays)
{
    // 144 Hz: a frame every fifth refresh (34.7 ms), not every fourth (27.8 ms).
    const std::vector<int> ran = framesAt(refreshes(144.0, 16));
    EXPECT_EQ(ran, (std::vector<int>{0, 5, 10, 15}));
    // A slow display runs every refresh.
    EXPECT_EQ(framesAt(refreshes(24.0, 4)), (std::vector<int>{0, 1, 2, 3}));
}

TEST(FramePacer, KeepsPacingWhereTheMillisecondClockWraps)
{
    const std::vector<int> ran = framesAt(refreshes(60.0, 7), 0xFFFFFFF0u);
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 4, 6}));
    cFramePacer pacer;
    pacer.started(0xFFFFFFF0u);
    EXPECT_FALSE(pacer.due(0x00000008u));
    EXPECT_TRUE(pacer.due(0x0000000Du));
    EXPECT_EQ(pacer.framesStarted(), 1);
}
