// The show's schedule in one place: when each segment starts, what it shows, when the show ends.
// Scenes write their fades and cues relative to these names (kCorridorStartMs + 1000); the
// timeline, the capture tool's HUD and its benchmark report all read this table.
#pragma once

#include <cstdint>

namespace demo {

constexpr int32_t kSnakeCityStartMs = 0;
constexpr int32_t kSculptureStartMs = 39000;
//! The extrusion scene with the rain over the ring city.
constexpr int32_t kRainStartMs = 54650;
//! The extrusion scene from its high view, the point cloud over the rain.
constexpr int32_t kRainCloudStartMs = 70260;
constexpr int32_t kIceTreeStartMs = 86155;
constexpr int32_t kCorridorStartMs = 101491;
//! The extrusion scene with the tube tree and the credits.
constexpr int32_t kTubesStartMs = 132712;
constexpr int32_t kTitleCityStartMs = 163924;
//! Length of the show; the frame whose demo clock reaches it ends the process with status 0.
constexpr int32_t kShowEndMs = 184000;

//! A segment's start and the scene it shows, as a viewer would name it.
struct cScheduleEntry {
    int32_t fromMs;
    const char* scene;
};

//! The segments in time order; each runs until the next one's start (the last until kShowEndMs).
constexpr cScheduleEntry kSchedule[] = {
    {kSnakeCityStartMs, "snake city"}, {kSculptureStartMs, "sculpture"}, {kRainStartMs, "extrusion"},
    {kRainCloudStartMs, "extrusion"},  {kIceTreeStartMs, "ice tree"},    {kCorridorStartMs, "corridor"},
    {kTubesStartMs, "extrusion"},      {kTitleCityStartMs, "title city"},
};
constexpr int32_t kScheduleSize = static_cast<int32_t>(sizeof kSchedule / sizeof kSchedule[0]);

} // namespace demo
