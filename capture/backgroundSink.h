// A frame sink that stores frames on a thread of its own, so that the next frame is drawn while
// the last one is compressed or written.
#pragma once

#include "capture/frameSinks.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace capture {

class cBackgroundSink : public cFrameSink {
public:
    //! Frames handed to inner in their order; at most depth frames wait at a time.
    explicit cBackgroundSink(std::unique_ptr<cFrameSink> inner, size_t depth = 2);
    ~cBackgroundSink() override;
    //! Copies the frame into the queue (waiting while it is full); false once the inner sink has
    //! refused a frame, which then ends the capture a frame or two after that one.
    bool take(const cFrame& frame) override;
    //! Waits for the queue to empty, then completes the inner sink; false when any frame failed.
    bool finish() override;
    //! Drops the waiting frames and gives the inner sink up.
    void abort() override;

private:
    void work();
    void stop();

    std::unique_ptr<cFrameSink> mInner;
    size_t mDepth;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<cFrame> mQueue;
    bool mBusy = false;  // a frame is with the inner sink
    bool mFailed = false;
    bool mStopping = false;
    std::thread mWorker;
};

} // namespace capture
