// Frame time, statistics, animation phase and the paced frame routine.
#include "core/cSystemWrapper.h"

#include "core/cFrameListenerRegistry.h"

#include <cstdlib>

namespace qvr {

void cSystemWrapper::exitProcess(int status)
{
    std::exit(status);
}

bool cSystemWrapper::openWindowAndRun(const char*, int32_t width, int32_t height, bool)
{
    // A zero size becomes 1, so later code never sees a zero width or height.
    mWidth = width == 0 ? 1 : width;
    mHeight = height == 0 ? 1 : height;
    // With the last frame at clock zero, the first updateFrameTime reports the clock's absolute
    // value.
    mLastFrameTimeMs = 0;
    return true;
}

void cSystemWrapper::updateFrameTime()
{
    const uint32_t now = getTimeMs();
    const int32_t frameTime = elapsedMs(mLastFrameTimeMs, now);
    // Two frames in the same millisecond give 1, so the frame time is never 0.
    mFrameTimeMs = frameTime == 0 ? 1 : frameTime;
    mLastFrameTimeMs = now;
}

void cSystemWrapper::updateFrameStatistics()
{
    const uint32_t now = getTimeMs();
    if (!mStatisticsStarted) {
        mStatisticsStarted = true;
        mSampleStartMs = now;
    }
    ++mFrameCounter;
    // Example: an interval starting at 5000 ms publishes its count on the first call at 5001 ms
    // after that (1001 > 1000), and the counter restarts from 0.
    if (elapsedMs(mSampleStartMs, now) > 1000) {
        mFramesPerSecond = mFrameCounter;
        mFrameCounter = 0;
        mSampleStartMs = now;
    }
}

float cSystemWrapper::getAnimationPhase()
{
    const uint32_t now = getTimeMs();
    if (!mPhaseStarted) {
        mPhaseStarted = true;
        mPhaseStartMs = now;
    }
    const float phase = static_cast<float>(static_cast<double>(elapsedMs(mPhaseStartMs, now)) /
                                           10000.0);
    // The value above 1 is still returned once: at 10012 ms the phase is 1.0012, and the next call
    // measures from now.
    if (phase > 1.0f) {
        mPhaseStartMs = now;
    }
    mAnimationPhase = phase;
    mAnimationPhaseSet = 1;
    return phase;
}

bool cSystemWrapper::runFrame()
{
    const uint32_t frameStart = getTimeMs();
    stepFrame();
    // Busy wait: a sleep would overshoot on the 1 ms clock.
    while (elapsedMs(frameStart, getTimeMs()) < kFrameMs) {
    }
    return true;
}

void cSystemWrapper::stepFrame()
{
    // The phase and frame time are updated before the events fire, so listeners read this frame's
    // values; statistics count the frame after both events.
    getAnimationPhase();
    updateFrameTime();
    cFrameListenerRegistry& registry = getFrameListenerRegistry();
    registry.dispatch(kEventFrame);
    registry.dispatch(kEventLateFrame);
    updateFrameStatistics();
}

} // namespace qvr
