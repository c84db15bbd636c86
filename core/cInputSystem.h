// Twelve digital buttons sampled once per frame, with down / was-down / just-pressed queries.
// It does not read the platform's keyboard itself: a key source (cKeySource) does.
#pragma once

#include "core/cFrameListenerRegistry.h"

#include <cstdint>

namespace qvr {

//! The keys the input system samples.
enum eInputKey : int32_t {
    kKeyLeft,
    kKeyRight,
    kKeyUp,
    kKeyDown,
    kKeySpace,
    kKeyZ,
    kKeyEscape,
    kKeyX,
    kKey2,
    kKey3,
    kKeyF1,
    kKeyF3,
};

//! The twelve button slots the input system samples into. The numbering is the slots' own, not
//! the keys' (Space is slot 6 while kKeySpace is 4): queries take this type so that a key cannot
//! be passed where a slot is meant. Slot 10 has no key.
enum class eButton : int32_t {
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    k2 = 4,
    k3 = 5,
    kSpace = 6,
    kZ = 7,
    kF1 = 8,
    kX = 9,
    kF3 = 11,
};

//! Where key states come from.
class cKeySource {
public:
    virtual ~cKeySource() = default;
    //! True when key is down now or was pressed since the previous query of that key (a query
    //! clears the "pressed since" part).
    virtual bool queryKey(eInputKey key) = 0;
};

class cInputSystem : public cFrameListener {
public:
    static constexpr int32_t kSlots = 12;

    //! Takes one sample of all buttons; Escape down ends the process with exit status 1.
    virtual void poll() = 0;

    //! Down at this frame's sample; a value outside the twelve slots is never down.
    bool isDown(eButton button) const { return valid(button) && mCurrent[slot(button)] != 0; }
    //! Down at the sample before.
    bool wasDown(eButton button) const { return valid(button) && mPrevious[slot(button)] != 0; }
    bool justPressed(eButton button) const { return isDown(button) && !wasDown(button); }

protected:
    static int32_t slot(eButton button) { return static_cast<int32_t>(button); }
    static bool valid(eButton button) { return slot(button) >= 0 && slot(button) < kSlots; }

    uint8_t mCurrent[kSlots] = {};
    uint8_t mPrevious[kSlots] = {};
};

} // namespace qvr
