// Button sampling, and the SDL keyboard as a key source.
#include "core/cInputSystemSDL.h"

#include "core/cSystemWrapper.h"

#include <SDL.h>

#include <array>
#include <cstdlib>

namespace qvr {

namespace {

// Pairs each key with its button slot and SDL scancode; the one binding with isButton false
// (Escape) leaves its button field unused.
struct cKeyBinding {
    eInputKey key;
    bool isButton;         // Escape is not: it ends the run
    eButton button;
    SDL_Scancode scancode;
};

// In the order keys are queried; Escape ends the sample where it comes.
const cKeyBinding kBindings[] = {
    {kKeyLeft, true, eButton::kLeft, SDL_SCANCODE_LEFT},
    {kKeyRight, true, eButton::kRight, SDL_SCANCODE_RIGHT},
    {kKeyUp, true, eButton::kUp, SDL_SCANCODE_UP},
    {kKeyDown, true, eButton::kDown, SDL_SCANCODE_DOWN},
    {kKeySpace, true, eButton::kSpace, SDL_SCANCODE_SPACE},
    {kKeyZ, true, eButton::kZ, SDL_SCANCODE_Z},
    {kKeyEscape, false, eButton::kLeft, SDL_SCANCODE_ESCAPE},
    {kKeyX, true, eButton::kX, SDL_SCANCODE_X},
    {kKey2, true, eButton::k2, SDL_SCANCODE_2},
    {kKey3, true, eButton::k3, SDL_SCANCODE_3},
    {kKeyF1, true, eButton::kF1, SDL_SCANCODE_F1},
    {kKeyF3, true, eButton::kF3, SDL_SCANCODE_F3},
};

// Scancodes seen going down since their last query, set by latchKeyDown from key-down events, so a
// press that starts and ends between two samples still reads as down once.
std::array<bool, SDL_NUM_SCANCODES>& keyLatch()
{
    static std::array<bool, SDL_NUM_SCANCODES> latch{};
    return latch;
}

class cSdlKeySource : public cKeySource {
public:
    bool queryKey(eInputKey key) override
    {
        for (const cKeyBinding& binding : kBindings) {
            if (binding.key == key) {
                int count = 0;
                const Uint8* held = SDL_GetKeyboardState(&count);
                bool& latched = keyLatch()[binding.scancode];
                // The scancode < count check keeps the read inside SDL's keyboard state array; a
                // key counts as down if it is held now or latched.
                const bool down = (binding.scancode < count && held[binding.scancode]) || latched;
                // Cleared on every query, so one latched press answers true only once.
                latched = false;
                return down;
            }
        }
        // A key with no binding is never down.
        return false;
    }
};

} // namespace

cKeySource& getKeyboardKeySource()
{
    static cSdlKeySource source;
    return source;
}

// A null source selects the SDL keyboard source.
cInputSystemSDL::cInputSystemSDL(cKeySource* source) : mSource(source ? source : &getKeyboardKeySource())
{
}

void cInputSystemSDL::poll()
{
    // Current moves to previous before it is cleared, so justPressed compares two consecutive
    // samples.
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        mPrevious[slot] = mCurrent[slot];
        mCurrent[slot] = 0;
    }
    for (const cKeyBinding& binding : kBindings) {
        if (!mSource->queryKey(binding.key)) {
            continue;
        }
        if (!binding.isButton) {
            // exitProcess does not return, so bindings after Escape in kBindings are not queried
            // in that sample.
            getSystemWrapper().exitProcess(1);
        }
        mCurrent[slot(binding.button)] = 1;
    }
}

cInputSystem& getInputSystem()
{
    // Created on first use and never deleted.
    static cInputSystemSDL* input = new cInputSystemSDL();
    return *input;
}

void latchKeyDown(int32_t scancode)
{
    // Scancodes outside SDL's table are ignored.
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) {
        keyLatch()[static_cast<size_t>(scancode)] = true;
    }
}

} // namespace qvr
