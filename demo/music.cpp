// The music on SDL2_mixer: opened once, played once, closed by an exit handler.
#include "demo/music.h"

#include "core/cSystemWrapper.h"
#include "demo/musicClock.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

namespace demo {

namespace {

//! The output's buffer, in sample frames.
constexpr int kBufferFrames = 2048;

// The state every function here shares. attempted makes startMusic run once even after a failure.
// opened lets closeMusic close only a device that was opened. held records the last pause applied,
// so pause and resume are called only on a change. frequency is replaced by the rate the mixer
// actually opened.
struct cMusic {
    bool attempted = false;
    bool opened = false;
    bool held = false;
    int frequency = 44100;
    Mix_Music* stream = nullptr;
};

cMusic& music()
{
    // A function-local static, built on the first call and shared by every function in this file.
    static cMusic current;
    return current;
}

// Stops the stream and closes the device before the process goes, so the audio system is left
// as it was found.
void closeMusic()
{
    cMusic& m = music();
    // The stream is halted and freed before the device below is closed.
    if (m.stream) {
        Mix_HaltMusic();
        Mix_FreeMusic(m.stream);
        m.stream = nullptr;
    }
    if (m.opened) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m.opened = false;
    }
}

bool openDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "music: no audio (%s); the show runs silently\n", SDL_GetError());
        return false;
    }
    // This asks for 44100 Hz, stereo and a 2048-frame buffer. On failure the subsystem started
    // just above is quit again and opened stays false, so closeMusic has nothing to close.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        std::fprintf(stderr, "music: cannot open the audio device (%s); the show runs silently\n",
                     Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    music().opened = true;
    Uint16 format = 0;
    int channels = 0;
    // The device may differ from the request, so the real frequency is stored for
    // musicToleranceMs.
    Mix_QuerySpec(&music().frequency, &format, &channels);
    // The handler is registered only after a successful open, and the attempted guard means this
    // happens at most once.
    std::atexit(closeMusic);
    return true;
}

} // namespace

void startMusic(const char* path)
{
    cMusic& m = music();
    if (m.attempted) {
        return;
    }
    m.attempted = true;
    if (!openDevice()) {
        return;
    }
    m.stream = Mix_LoadMUS(path);
    if (!m.stream) {
        std::fprintf(stderr, "music: cannot play %s (%s); the show runs silently\n", path, Mix_GetError());
        return;
    }
    // A loop count of 0 plays the stream once with no repeats.
    if (Mix_PlayMusic(m.stream, 0) != 0) {
        std::fprintf(stderr, "music: cannot play %s (%s); the show runs silently\n", path, Mix_GetError());
    }
}

bool isMusicPlaying()
{
    return music().stream && Mix_PlayingMusic() != 0;
}

cMusicReading readMusic()
{
    cMusicReading reading;
    cMusic& m = music();
    reading.playing = isMusicPlaying();
    if (reading.playing) {
        reading.outputRunning = qvr::getSystemWrapper().audioOutputRunning();
        // The mixer reports seconds, which are turned into ms here. Both fields stay at their
        // defaults when nothing plays.
        reading.positionMs = Mix_GetMusicPosition(m.stream) * 1000.0;
    }
    return reading;
}

void applyMusicStep(const cMusicStep& step)
{
    cMusic& m = music();
    if (!isMusicPlaying()) {
        return;
    }
    if (step.seatMs >= 0.0) {
        // A negative seatMs leaves the position alone. Otherwise ms are turned into the seconds
        // the mixer takes.
        Mix_SetMusicPosition(step.seatMs / 1000.0);
    }
    if (step.hold != m.held) {
        m.held = step.hold;
        if (m.held) {
            Mix_PauseMusic();
        } else {
            Mix_ResumeMusic();
        }
    }
}

double musicToleranceMs()
{
    // At 44100 Hz this gives 500 * 2048 / 44100 ≈ 23.2 ms, half of the buffer's 46.4 ms.
    return 500.0 * kBufferFrames / music().frequency;
}

} // namespace demo
