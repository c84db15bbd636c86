// Frames stored on the sink's own thread, in their order.
#include "capture/backgroundSink.h"

namespace capture {

// Hands frames from the caller's thread to one worker thread through a queue bounded by mDepth (a
// depth of 0 becomes 1), with one mutex and one condition variable guarding every state change.
// take copies a frame in, and work moves frames out one at a time, calling the inner sink with the
// lock released so the next frame can be queued meanwhile. A refused frame sets mFailed, after
// which take returns false and work drops the rest. finish waits until the queue is empty and no
// frame is with the inner sink before stopping the worker, while abort clears the queue first.
cBackgroundSink::cBackgroundSink(std::unique_ptr<cFrameSink> inner, size_t depth)
    : mInner(std::move(inner)), mDepth(depth == 0 ? 1 : depth), mWorker([this] { work(); })
{
}

cBackgroundSink::~cBackgroundSink()
{
    stop();
}

void cBackgroundSink::work()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // Wakes on stop or on a new frame; when stopping, frames still queued are drained before
        // the loop returns.
        mChanged.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty()) {
            return;  // stopping, nothing left
        }
        cFrame frame = std::move(mQueue.front());
        mQueue.pop_front();
        mBusy = true;
        const bool failed = mFailed;
        lock.unlock();
        mChanged.notify_all();  // room in the queue
        // After a failure the rest is not stored: the capture is ending.
        const bool stored = !failed && mInner->take(frame);
        lock.lock();
        mBusy = false;
        mFailed = mFailed || !stored;
        mChanged.notify_all();
    }
}

bool cBackgroundSink::take(const cFrame& frame)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mFailed || mQueue.size() < mDepth; });
    if (mFailed || mStopping) {
        return false;
    }
    mQueue.push_back(frame);
    mChanged.notify_all();
    return true;
}

void cBackgroundSink::stop()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mChanged.notify_all();
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

bool cBackgroundSink::finish()
{
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mQueue.empty() && !mBusy; });
    }
    stop();
    const bool stored = !mFailed;
    return mInner->finish() && stored;
}

void cBackgroundSink::abort()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.clear();
        mFailed = true;
    }
    stop();
    mInner->abort();
}

} // namespace capture
