// The system layer on SDL2: SDL's millisecond clock, the fullscreen question, the window and its
// message loop. It does not pace or draw frames itself (cSystemWrapper::runFrame does).
#pragma once

#include "core/cSystemWrapper.h"

namespace qvr {

//! How the program learns whether to go fullscreen: by asking, or from an answer given in advance
//! (the program's options, for unattended showings).
enum class eFullscreenChoice { kAsk, kFullscreen, kWindowed };

class cSystemWrapperSDL : public cSystemWrapper {
public:
    //! Asks "Do you want to fullscreen?" (the fullscreen argument is replaced by the answer; No
    //! without a display), opens the window, installs runFrame, fires event 2 and runs the message
    //! loop. False, with nothing run, when the window or its context could not be made.
    //! With an answer given in advance (setFullscreenChoice), no question is asked.
    bool openWindowAndRun(const char* title, int32_t width, int32_t height, bool fullscreen) override;
    void setFullscreenChoice(eFullscreenChoice choice) { mChoice = choice; }
    void present() override {}
    void setDefaultClearColor() override;
    uint32_t getTimeMs() override;

private:
    eFullscreenChoice mChoice = eFullscreenChoice::kAsk;
};

//! The process-wide system layer as its SDL implementation (what getSystemWrapper returns).
cSystemWrapperSDL& getSystemWrapperSDL();

} // namespace qvr
