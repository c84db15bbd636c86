// Button sampling with synthetic key states.
#include "core/cInputSystemSDL.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using qvr::cInputSystemSDL;
using qvr::eButton;
using qvr::eInputKey;

namespace {

// Keys held, plus presses latched until the next query of that key.
class cFakeKeys : public qvr::cKeySource {
public:
    // Each call is recorded in queried, so the test can check the order in which poll samples
    // keys. A key reads as down if it is held or has a latched press.
    bool queryKey(eInputKey key) override
    {
        queried.push_back(key);
        const bool down = held.count(key) || pressed.count(key);
        // Erasing after the check makes a press count for one query only. The next query of that
        // key sees it down only if it is also held.
        pressed.erase(key);
        return down;
    }
    // held stays until the test changes it. pressed is one-shot per key, and queried keeps growing
    // across polls.
    std::set<eInputKey> held;
    std::set<eInputKey> pressed;
    std::vector<eInputKey> queried;
};

constexpr eButton kSpaceSlot = eButton::kSpace;

// A key where a slot is meant does not compile: the two numberings differ.
using cQuery = bool (qvr::cInputSystem::*)(eButton) const;
// These compile-time checks pin the query method to eButton, so neither an eInputKey nor a plain
// int32_t can be passed where a slot is meant.
static_assert(!std::is_invocable_v<cQuery, const qvr::cInputSystem&, eInputKey>);
static_assert(!std::is_invocable_v<cQuery, const qvr::cInputSystem&, int32_t>);
static_assert(std::is_invocable_v<cQuery, const qvr::cInputSystem&, eButton>);

// The cast accepts any integer, including values no enumerator names such as 12 and -1, so
// out-of-range slots can be probed.
eButton slot(int32_t n)
{
    return static_cast<eButton>(n);
}

} // namespace

TEST(InputSystem, HeldKeyIsJustPressedOnlyInItsFirstFrame)
{
    cFakeKeys keys;
    cInputSystemSDL input(&keys);
    keys.held.insert(qvr::kKeySpace);
    // Space is held for frames 0 to 2 and released before frame 3. justPressed is true only where
    // isDown is true and wasDown is false, which is frame 0 alone.
    const bool expectedDown[] = {true, true, true, false};
    const bool expectedJust[] = {true, false, false, false};
    const bool expectedWas[] = {false, true, true, true};
    for (int frame = 0; frame < 4; ++frame) {
        if (frame == 3) {
            keys.held.clear();
        }
        input.poll();
        EXPECT_EQ(input.isDown(kSpaceSlot), expectedDown[frame]) << "frame " << frame;
        EXPECT_EQ(input.justPressed(kSpaceSlot), expectedJust[frame]) << "frame " << frame;
        EXPECT_EQ(input.wasDown(kSpaceSlot), expectedWas[frame]) << "frame " << frame;
    }
}

TEST(InputSystem, APressBetweenPollsCountsOnceAndSlotsMapToTheirKeys)
{
    cFakeKeys keys;
    cInputSystemSDL input(&keys);
    // These are pressed but not held. The first poll sees them down and consumes the presses, so
    // after the second poll X is up and only wasDown remembers it.
    keys.pressed = {qvr::kKeyX, qvr::kKeyF3, qvr::kKey2};
    input.poll();
    EXPECT_TRUE(input.isDown(eButton::kX));
    EXPECT_TRUE(input.isDown(eButton::kF3));
    EXPECT_TRUE(input.isDown(eButton::k2));
    EXPECT_FALSE(input.isDown(eButton::k3));
    EXPECT_EQ(static_cast<int32_t>(eButton::kX), 9);
    EXPECT_EQ(static_cast<int32_t>(eButton::kF3), 11);
    EXPECT_EQ(static_cast<int32_t>(eButton::k2), 4);
    input.poll();
    EXPECT_FALSE(input.isDown(eButton::kX));
    EXPECT_TRUE(input.wasDown(eButton::kX));

    // Every key held: every slot but 10 is down; out-of-range slots never are.
    keys.held = {qvr::kKeyLeft, qvr::kKeyRight, qvr::kKeyUp, qvr::kKeyDown, qvr::kKeySpace,
                 qvr::kKeyZ, qvr::kKeyX, qvr::kKey2, qvr::kKey3, qvr::kKeyF1, qvr::kKeyF3};
    input.poll();
    // Slot 10 stays up even with all eleven keys held. Every other slot from 0 to 11 is expected
    // down.
    for (int32_t n = 0; n < 12; ++n) {
        EXPECT_EQ(input.isDown(slot(n)), n != 10) << "slot " << n;
    }
    EXPECT_FALSE(input.isDown(slot(12)));
    EXPECT_FALSE(input.isDown(slot(-1)));
}

TEST(InputSystem, EscapeEndsTheProcessBeforeTheRemainingKeys)
{
    cFakeKeys keys;
    cInputSystemSDL input(&keys);
    input.poll();
    // With nothing down, the first poll queries all twelve keys once each, with Escape seventh,
    // between Z and X.
    const std::vector<eInputKey> order{qvr::kKeyLeft, qvr::kKeyRight, qvr::kKeyUp, qvr::kKeyDown,
                                       qvr::kKeySpace, qvr::kKeyZ, qvr::kKeyEscape, qvr::kKeyX,
                                       qvr::kKey2, qvr::kKey3, qvr::kKeyF1, qvr::kKeyF3};
    EXPECT_EQ(keys.queried, order);
    keys.held.insert(qvr::kKeyEscape);
    // EXPECT_EXIT runs the poll in a child process, so the exit with code 1 does not end the test
    // binary.
    EXPECT_EXIT(input.poll(), ::testing::ExitedWithCode(1), "");
    // onFrame samples too.
    EXPECT_EXIT(input.onFrame(), ::testing::ExitedWithCode(1), "");
}
