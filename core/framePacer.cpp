// Frame pacing for a loop driven by display refreshes.
#include "core/framePacer.h"

#include "core/cSystemWrapper.h"

namespace qvr {

bool cFramePacer::due(uint32_t now) const
{
    return mFrames == 0 || elapsedMs(mLastStartMs, now) >= cSystemWrapper::kFrameMs - kToleranceMs;
}

void cFramePacer::started(uint32_t now)
{
    mLastStartMs = now;
    ++mFrames;
}

} // namespace qvr
