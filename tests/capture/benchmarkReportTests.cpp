// The benchmark's profile table: per segment, medians over the frames a piece was drawn in.
#include "capture/benchmarkReport.h"

#include <gtest/gtest.h>

#include <cstdio>

using capture::cBenchmarkReport;
using capture::cProfileCost;

namespace {

cProfileCost node(int32_t segment, const char* label, double ms, int64_t triangles, int64_t drawn, int64_t samples)
{
    cProfileCost cost;
    cost.segmentFromMs = segment;
    cost.sample.label = label;
    cost.sample.ms = ms;
    cost.sample.vertices = 900;
    cost.sample.triangles = triangles;
    cost.sample.drawn = drawn;
    cost.sample.samples = samples;
    cost.sample.isNode = true;
    return cost;
}

} // namespace

TEST(BenchmarkReport, ProfileRowsGiveMediansOfWhatWasAskedDrawnAndWritten)
{
    cBenchmarkReport report;
    for (int32_t k = 0; k < 3; ++k) {
        report.frames.push_back({1000, 10.0, 0.1, 1.0});
    }
    // A growing mesh: what it asks for and what reaches the driver change from frame to frame;
    // the row shows the medians, not the last frame's counts.
    report.profile.push_back(node(1000, "screen / tree", 3.0, 100, 40, 7));
    report.profile.push_back(node(1000, "screen / tree", 4.0, 300, 60, 8));
    report.profile.push_back(node(1000, "screen / tree", 5.0, 500, 90, 9));
    report.profile.push_back(node(1000, "screen / quad", 1.0, 2, 2, 480000));
    const std::string table = report.profileTable();

    char expected[200];
    std::snprintf(expected, sizeof expected, "    %-58s %8.2f %10lld %10.0f %10.0f %10.0f\n", "screen / tree", 4.0, 900LL,
                  300.0, 60.0, 8.0);
    EXPECT_NE(table.find(expected), std::string::npos) << table;
    EXPECT_NE(table.find("segment 1000 ms (3 frames)"), std::string::npos) << table;
    EXPECT_NE(table.find("triangles      drawn  fragments"), std::string::npos) << table;
    // The heavier node comes first.
    EXPECT_LT(table.find("screen / tree"), table.find("screen / quad")) << table;
    EXPECT_EQ(cBenchmarkReport().profileTable(), "");

    // A context that cannot count fragments (OpenGL ES): not available, not a count of -1.
    cBenchmarkReport es;
    es.frames.push_back({1000, 10.0, 0.1, 1.0});
    es.profile.push_back(node(1000, "screen / tree", 3.0, 100, 40, -1));
    std::snprintf(expected, sizeof expected, "    %-58s %8.2f %10lld %10.0f %10.0f %10s\n", "screen / tree", 3.0, 900LL,
                  100.0, 40.0, "n/a");
    EXPECT_NE(es.profileTable().find(expected), std::string::npos) << es.profileTable();
}
