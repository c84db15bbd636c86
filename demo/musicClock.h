// A demo clock led by the music, for a player whose frames and music run on separate clocks that
// can part: a page, where the browser stops calling frames in a hidden tab but not the sound, and
// where sound starts only after a gesture. While the music plays and its output runs, each
// frame's step keeps the demo clock within a tolerance of the music's position (half the output's
// buffer, the steps the position moves in): the picture follows the sound, and a frame never
// races ahead of music that was not fed. While the output does not run (no gesture yet, a hidden
// page) the music is held where it is and the demo clock runs on frame times; when the output
// runs again the music is seated at the demo clock before it plays on.
#pragma once

#include <cstdint>

namespace demo {

//! What the music is doing at a frame.
struct cMusicReading {
    //! A stream is loaded and not at its end (held or not).
    bool playing = false;
    //! The output consumes sound now (a page's audio context runs and the page is shown).
    bool outputRunning = false;
    //! The stream's position as the mixer reports it.
    double positionMs = 0.0;
};

//! What a frame does to the demo clock and the music.
struct cMusicStep {
    //! Added to the demo clock.
    int32_t stepMs = 0;
    //! The step is the frame time (the music does not lead): the stall rule applies to it.
    bool frameTime = true;
    //! Hold the music where it is (true) or let it play (false).
    bool hold = false;
    //! Seat the music here first (ms; negative: leave it where it is).
    double seatMs = -1.0;
};

class cMusicClock {
public:
    explicit cMusicClock(double toleranceMs) : mToleranceMs(toleranceMs) {}

    //! One frame: the demo clock stands at showMs and the frame time was frameMs.
    cMusicStep advance(int32_t showMs, int32_t frameMs, const cMusicReading& music);
    //! Whether the music led the last frame.
    bool leading() const { return mLeading; }

private:
    double mToleranceMs;
    bool mLeading = false;
};

} // namespace demo
