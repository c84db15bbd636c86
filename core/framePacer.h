// Pacing for a frame loop that someone else calls once per display refresh (a browser's): the
// frame routine runs on the first call, then on each call that begins at least 33 ms after the
// last run began, less a tolerance of a few milliseconds, so that on a 60 Hz display every other
// refresh runs a frame despite the jitter of the refresh clock, never two in a row.
#pragma once

#include <cstdint>

namespace qvr {

class cFramePacer {
public:
    //! How much early a refresh may come and still run the frame.
    static constexpr int32_t kToleranceMs = 4;

    //! Whether a call at now (a wrapping millisecond clock) runs the frame routine.
    bool due(uint32_t now) const;
    //! Notes that the frame routine started at now.
    void started(uint32_t now);
    //! Frames started so far.
    int32_t framesStarted() const { return mFrames; }

private:
    int32_t mFrames = 0;
    uint32_t mLastStartMs = 0;
};

} // namespace qvr
