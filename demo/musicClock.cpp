// The demo clock led by the music.
#include "demo/musicClock.h"

#include <algorithm>
#include <cmath>

namespace demo {

cMusicStep cMusicClock::advance(int32_t showMs, int32_t frameMs, const cMusicReading& music)
{
    cMusicStep step;
    step.stepMs = frameMs;
    if (!music.playing) {
        // No music, or it has ended: frame times as everywhere else.
        mLeading = false;
        return step;
    }
    if (!music.outputRunning) {
        mLeading = false;
        step.hold = true;
        return step;
    }
    const double wanted = static_cast<double>(showMs) + frameMs;
    if (!mLeading) {
        // The output runs again (or for the first time): the music joins the picture.
        mLeading = true;
        if (std::fabs(music.positionMs - wanted) > mToleranceMs) {
            step.seatMs = wanted;
        }
        return step;
    }
    const double target = std::clamp(wanted, music.positionMs - mToleranceMs, music.positionMs + mToleranceMs);
    // The clock never runs backwards; music that was not fed holds the picture.
    step.stepMs = std::max(0, static_cast<int32_t>(std::lround(target)) - showMs);
    step.frameTime = false;
    return step;
}

} // namespace demo
