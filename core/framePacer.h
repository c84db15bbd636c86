// Pacing for a frame loop that someone else calls once per display refresh (a browser's): the
// frame routine runs at most once per refresh and on average at most once per 33 ms. Frames are
// due on a 33 ms schedule and run on the refresh nearest to when they are due, so a 60 Hz display
// runs every other refresh, a 50 or 75 Hz one alternates two and three refreshes (30 frames a
// second, not 25), and a 144 Hz one runs about every 4.8 refreshes. Lateness carries over into
// the schedule only up to a few milliseconds: a late frame does not make the next one come a
// refresh early, and a stall (a hidden page) brings no burst of frames after it.
#pragma once

#include <cstdint>

namespace qvr {

class cFramePacer {
public:
    //! How much of a frame's lateness the schedule carries to the next one.
    static constexpr int32_t kCarryMs = 5;

    //! Called once per refresh at now (a wrapping millisecond clock): whether this refresh runs
    //! the frame routine.
    bool due(uint32_t now);
    //! Notes that the frame routine started at now.
    void started(uint32_t now);
    //! Frames started so far.
    int32_t framesStarted() const { return mFrames; }

private:
    int32_t mFrames = 0;
    bool mCalled = false;
    uint32_t mLastCallMs = 0;
    //! The gap between the last two refreshes.
    int32_t mRefreshMs = 0;
    //! When the next frame is due.
    uint32_t mDueMs = 0;
};

} // namespace qvr
