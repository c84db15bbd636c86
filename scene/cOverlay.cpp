// Overlay pages, values, the named value registry and the blink clock.
#include "scene/cOverlay.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace qvr {

namespace {

// A function-local static, so the map is built on first use whatever order other statics start in.
// It stores raw pointers and owns none of the values.
std::map<std::string, cOverlayValue*>& registry()
{
    static std::map<std::string, cOverlayValue*> values;
    return values;
}

} // namespace

cOverlayPage* cOverlay::current()
{
    // A negative index and one past the end both mean no page. The cast happens only after the
    // negative check, so the comparison with size_t stays correct.
    if (currentPage < 0 || static_cast<size_t>(currentPage) >= pages.size()) {
        return nullptr;
    }
    return &pages[static_cast<size_t>(currentPage)];
}

cOverlayItem& cOverlay::addItem(size_t page, int32_t kind)
{
    // Missing pages up to page are created empty. For example, page 3 on an empty overlay makes
    // pages 0 to 3.
    if (pages.size() <= page) {
        pages.resize(page + 1);
    }
    pages[page].push_back(std::make_unique<cOverlayItem>());
    pages[page].back()->kind = kind;
    return *pages[page].back();
}

void cBlinkClock::beginPass(uint32_t nowMs)
{
    if (!mStarted) {
        mStarted = true;
        mStartMs = nowMs;
    }
    mNowMs = nowMs;
    mFlipped = false;
}

bool cBlinkClock::visible(cOverlayItem& item)
{
    if (item.blinkPeriod <= 0) {
        return true;
    }
    // Returns the state from before any flip, so the item keeps its old look in the pass where its
    // period runs out.
    const bool shown = item.blinkState;
    // The subtraction is unsigned, so a wrapped millisecond counter still gives the right
    // difference. Example: start 1000, now 1600, period 500 gives phase 1.2, and the item flips.
    const auto elapsed = static_cast<int32_t>(mNowMs - mStartMs);
    item.blinkPhase = static_cast<float>(elapsed) / static_cast<float>(item.blinkPeriod);
    if (item.blinkPhase >= 1.0f) {
        item.blinkState = !item.blinkState;
        mFlipped = true;
    }
    return shown;
}

void cBlinkClock::endPass()
{
    if (mFlipped) {
        mStartMs = mNowMs;
        mFlipped = false;
    }
}

std::string overlayValueText(const cOverlayValue& value)
{
    if (value.type == kValueText) {
        return value.text;
    }
    std::ostringstream out;
    if (value.type == kValueInteger) {
        out << value.intValue;
    } else {
        // Any type other than integer or text, including unknown codes, prints the float.
        out << value.floatValue;
    }
    return out.str();
}

float overlayBarFill(const cOverlayItem& item)
{
    // A non-positive maximum gives an empty bar and also avoids dividing by zero.
    if (!item.value || item.barMaximum <= 0) {
        return 0.0f;
    }
    // Example: intValue 30, maximum 120, width 200 gives 50. An intValue of 150 gives 250, which
    // is clamped to 200.
    const float fill = static_cast<float>(item.value->intValue) / static_cast<float>(item.barMaximum) * item.width;
    // std::clamp needs its lower bound at or below its upper bound, and max keeps it so; a
    // negative width gives 0.
    return std::clamp(fill, 0.0f, std::max(item.width, 0.0f));
}

bool overlayConditionHolds(const cOverlayItem& item, const std::string& vehicleText)
{
    if (!item.hasCondition) {
        return true;
    }
    if (item.conditionKind == 1) {
        return item.conditionText == vehicleText;
    }
    if (item.conditionKind == 2) {
        const cOverlayValue* selected = findValue("D_SELECTED_VEHICLE");
        // findValue returns null for a name never registered, and that compares like an empty
        // text.
        return item.conditionText == (selected ? selected->text : std::string());
    }
    return false;
}

void registerValue(const std::string& name, cOverlayValue* value)
{
    // Registering a name again replaces the earlier pointer.
    registry()[name] = value;
}

cOverlayValue* findValue(const std::string& name)
{
    // operator[] inserts a null entry for an unknown name, so each such lookup grows the map.
    return registry()[name];
}

} // namespace qvr
