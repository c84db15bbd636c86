// Frame pacing for a loop driven by display refreshes.
#include "core/framePacer.h"

#include "core/cSystemWrapper.h"

namespace qvr {

bool cFramePacer::due(uint32_t now)
{
    mRefreshMs = mCalled ? elapsedMs(mLastCallMs, now) : 0;
    mLastCallMs = now;
    mCalled = true;
    if (mFrames == 0) {
        return true;
    }
    // This refresh or the next one, whichever is nearer to the time the frame is due.
    return 2 * elapsedMs(mDueMs, now) >= -mRefreshMs;
}

void cFramePacer::started(uint32_t now)
{
    if (mFrames == 0 || elapsedMs(mDueMs, now) > kCarryMs) {
        // The first frame, or one later than the carry allows: the schedule starts again from it.
        mDueMs = now + static_cast<uint32_t>(cSystemWrapper::kFrameMs - (mFrames == 0 ? 0 : kCarryMs));
    } else {
        mDueMs += static_cast<uint32_t>(cSystemWrapper::kFrameMs);
    }
    ++mFrames;
}

} // namespace qvr
