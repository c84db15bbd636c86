// Frames stored on the sink's own thread: their order, failures, finishing and giving up.
#include "capture/backgroundSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace capture;

namespace {

// Records what it is given; refuses the frame at failAtMs; slow enough that frames queue up.
struct cRecord {
    std::vector<int32_t> taken;
    int finished = 0;
    int aborted = 0;
};

class cRecordingSink : public cFrameSink {
public:
    cRecordingSink(cRecord& record, int32_t failAtMs = -1, const std::atomic<bool>* gate = nullptr)
        : mRecord(record), mFailAt(failAtMs), mGate(gate)
    {
    }
    bool take(const cFrame& frame) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (mGate && !*mGate) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (frame.demoMs == mFailAt) {
            return false;
        }
        mRecord.taken.push_back(frame.demoMs);
        return frame.rgb.size() == static_cast<size_t>(frame.width * frame.height * 3);
    }
    bool finish() override
    {
        ++mRecord.finished;
        return true;
    }
    void abort() override { ++mRecord.aborted; }

private:
    cRecord& mRecord;
    int32_t mFailAt;
    const std::atomic<bool>* mGate;
};

cFrame frameAt(int32_t ms)
{
    cFrame frame;
    frame.width = 4;
    frame.height = 2;
    frame.demoMs = ms;
    frame.rgb.assign(24, static_cast<uint8_t>(ms));
    return frame;
}

} // namespace

TEST(BackgroundSink, StoresEveryFrameInOrderAndFinishesOnce)
{
    cRecord record;
    {
        cBackgroundSink sink(std::make_unique<cRecordingSink>(record));
        cFrame frame = frameAt(0);
        for (int32_t ms = 0; ms < 40; ++ms) {
            frame = frameAt(ms);
            ASSERT_TRUE(sink.take(frame));
            frame.rgb.assign(24, 0);  // the caller reuses its frame at once
        }
        EXPECT_TRUE(sink.finish());
        std::vector<int32_t> expected;
        for (int32_t ms = 0; ms < 40; ++ms) {
            expected.push_back(ms);
        }
        EXPECT_EQ(record.taken, expected);
    }
    EXPECT_EQ(record.finished, 1);
    EXPECT_EQ(record.aborted, 0);
}

TEST(BackgroundSink, AFailedFrameEndsTheCaptureAndFails)
{
    cRecord record;
    cBackgroundSink sink(std::make_unique<cRecordingSink>(record, 5));
    int32_t refusedAt = -1;
    for (int32_t ms = 0; ms < 100 && refusedAt < 0; ++ms) {
        if (!sink.take(frameAt(ms))) {
            refusedAt = ms;
        }
    }
    // Noticed within the queue's depth of the failed frame; nothing after it is stored.
    EXPECT_GT(refusedAt, 5);
    EXPECT_LE(refusedAt, 5 + 4);
    EXPECT_EQ(record.taken, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(sink.finish());
}

TEST(BackgroundSink, GivingUpDropsTheWaitingFrames)
{
    cRecord record;
    std::atomic<bool> gate{false};
    cBackgroundSink sink(std::make_unique<cRecordingSink>(record, -1, &gate));
    // The first frame is held in the inner sink; the next two wait in the queue.
    for (int32_t ms = 0; ms < 3; ++ms) {
        ASSERT_TRUE(sink.take(frameAt(ms)));
    }
    std::thread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate = true;
    });
    sink.abort();
    opener.join();
    EXPECT_EQ(record.taken, (std::vector<int32_t>{0}));
    EXPECT_EQ(record.aborted, 1);
    EXPECT_EQ(record.finished, 0);
    EXPECT_FALSE(sink.take(frameAt(3)));
}
