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
        // A minute of refreshes: never one refresh apart, never three.
        const std::vector<int> ran = framesAt(refreshes(60.0, 3600, jitter));
        ASSERT_EQ(ran.size(), 1800u) << "jitter " << jitter;
        for (size_t i = 0; i < ran.size(); ++i) {
            ASSERT_EQ(ran[i], static_cast<int>(2 * i)) << "jitter " << jitter;
        }
    }
}

TEST(FramePacer, AveragesThirtyFramesASecondOnDisplaysThatDoNotDivideIt)
{
    // A minute on each display: about 30 frames a second, never more than one per 33 ms on
    // average, never two frames on one refresh, never a gap of more than one frame's worth of
    // refreshes.
    for (const double hz : {50.0, 75.0, 120.0, 144.0}) {
        const int count = static_cast<int>(60 * hz);
        const std::vector<int> ran = framesAt(refreshes(hz, count, 0.5));
        const double seconds = (ran.back() - ran.front()) / hz;
        const double perSecond = (ran.size() - 1) / seconds;
        EXPECT_GE(perSecond, 29.7) << hz << " Hz";
        // (the last frame may come up to half a refresh early)
        EXPECT_LE(perSecond, 1000.0 / 33.0 + 0.01) << hz << " Hz";
        int widest = 0;
        for (size_t i = 1; i < ran.size(); ++i) {
            widest = std::max(widest, ran[i] - ran[i - 1]);
        }
        EXPECT_LE(widest, static_cast<int>(std::ceil(hz * 0.033)) + 1) << hz << " Hz";
    }
    // A slow display runs every refresh, and catches nothing up.
    EXPECT_EQ(framesAt(refreshes(24.0, 4)), (std::vector<int>{0, 1, 2, 3}));
}

TEST(FramePacer, AStallBringsNoBurstAndTheClockMayWrap)
{
    // Refreshes at 60 Hz, then none for 5 s (a hidden page), then 60 Hz again: every other
    // refresh from the first one back.
    std::vector<double> times = refreshes(60.0, 6);
    for (int i = 0; i < 6; ++i) {
        times.push_back(5000.0 + i * 1000.0 / 60.0);
    }
    EXPECT_EQ(framesAt(times), (std::vector<int>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(framesAt(refreshes(60.0, 7), 0xFFFFFFF0u), (std::vector<int>{0, 2, 4, 6}));
    cFramePacer pacer;
    EXPECT_TRUE(pacer.due(0xFFFFFFF0u));
    pacer.started(0xFFFFFFF0u);
    EXPECT_FALSE(pacer.due(0x00000002u));
    EXPECT_TRUE(pacer.due(0x00000011u));
    EXPECT_EQ(pacer.framesStarted(), 1);
}
