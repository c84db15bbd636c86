// The demo clock led by the music (the page's): held music while the output does not run, the
// music seated at the picture when it starts, then the picture within half an output buffer of
// the music at every frame, at any frame rate, and stopped with music that is not fed.
#include "demo/musicClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace demo;

namespace {

constexpr double kBufferMs = 2048 * 1000.0 / 44100.0;

// A show of frames every frameMs of wall time, with music whose position moves a buffer at a time
// when the output asks for one (every kBufferMs of wall time while fed). Returns the largest gap
// between the clocks at a frame where the music led.
struct cShow {
    cMusicClock clock{kBufferMs / 2};
    int32_t showMs = 0;
    double musicMs = 0.0;
    double wallMs = 0.0;
    double nextBufferMs = 0.0;
    double largestGapMs = 0.0;
    bool seated = false;

    void run(double seconds, double frameMs, bool fed = true)
    {
        const double end = wallMs + seconds * 1000.0;
        while (wallMs < end) {
            wallMs += frameMs;
            while (fed && nextBufferMs <= wallMs) {
                musicMs += kBufferMs;
                nextBufferMs += kBufferMs;
            }
            if (!fed) {
                nextBufferMs = wallMs;
            }
            const cMusicStep step = clock.advance(showMs, static_cast<int32_t>(frameMs), {true, true, musicMs});
            ASSERT_GE(step.stepMs, 0);
            if (step.seatMs >= 0.0) {
                ASSERT_FALSE(seated) << "seated twice";
                seated = true;
                musicMs = step.seatMs;
            }
            showMs += step.stepMs;
            largestGapMs = std::max(largestGapMs, std::fabs(musicMs - showMs));
        }
    }
};

} // namespace

TEST(MusicClock, FrameTimesRuleWithoutMusicAndHeldMusicJoinsThePictureWhereItIs)
{
    cMusicClock clock(kBufferMs / 2);
    // No music: the frame time, stall rule and all.
    cMusicStep step = clock.advance(5000, 12000, {});
    EXPECT_EQ(step.stepMs, 12000);
    EXPECT_TRUE(step.frameTime);
    EXPECT_FALSE(step.hold);
    // Music whose output does not run yet (no gesture): held, the picture on frame times.
    step = clock.advance(5000, 33, {true, false, 0.0});
    EXPECT_TRUE(step.hold);
    EXPECT_EQ(step.stepMs, 33);
    EXPECT_TRUE(step.frameTime);
    EXPECT_LT(step.seatMs, 0.0);
    // The output runs: the music is seated where the picture is and let play.
    step = clock.advance(5033, 34, {true, true, 0.0});
    EXPECT_FALSE(step.hold);
    EXPECT_DOUBLE_EQ(step.seatMs, 5067.0);
    EXPECT_EQ(step.stepMs, 34);
    // From then on the music leads.
    step = clock.advance(5067, 33, {true, true, 5067.0 + kBufferMs});
    EXPECT_FALSE(step.frameTime);
    EXPECT_EQ(step.stepMs, 33);
    EXPECT_TRUE(clock.leading());
    // Music already where the picture is is not seated again.
    cMusicClock near(kBufferMs / 2);
    EXPECT_LT(near.advance(100, 33, {true, true, 140.0}).seatMs, 0.0);
}

TEST(MusicClock, ThePictureStaysWithinHalfABufferOfTheMusicAtAnyFrameRate)
{
    for (const double frameMs : {33.0, 34.0, 100.0, 16.0}) {
        cShow show;
        show.run(0.1, frameMs);  // the first frames: the music joins
        show.largestGapMs = 0.0;
        show.run(60.0, frameMs);
        EXPECT_LE(show.largestGapMs, kBufferMs / 2 + 1.0) << frameMs << " ms frames";
        EXPECT_NEAR(show.showMs, show.musicMs, kBufferMs / 2 + 1.0) << frameMs << " ms frames";
    }
}

TEST(MusicClock, MusicThatIsNotFedHoldsThePictureAndAJumpAheadIsCaughtUp)
{
    cShow show;
    show.run(1.0, 33.0);
    const double music = show.musicMs;
    // Two seconds of frames while the output is starved: the picture waits for the music.
    show.run(2.0, 33.0, false);
    EXPECT_EQ(show.musicMs, music);
    EXPECT_LE(show.showMs, music + kBufferMs / 2 + 1.0);
    // The music then runs on; the picture follows it from where it waited.
    show.run(1.0, 33.0);
    EXPECT_NEAR(show.showMs, show.musicMs, kBufferMs / 2 + 1.0);
    // The music 8 s ahead (frames stopped while it played): the picture catches up in one frame.
    show.musicMs += 8000.0;
    const cMusicStep step = show.clock.advance(show.showMs, 33, {true, true, show.musicMs});
    EXPECT_NEAR(show.showMs + step.stepMs, show.musicMs, kBufferMs / 2 + 1.0);
    EXPECT_FALSE(step.frameTime);
}
