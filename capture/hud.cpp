// The capture tool's heads-up display.
#include "capture/hud.h"

#include "demo/timeline.h"
#include "render/cRenderer.h"
#include "scene/cScenegraph.h"

#include <cstdio>

namespace capture {

namespace {

qvr::cOverlayItem& textItem(qvr::cOverlay& overlay, const char* valueName, float x, float y, const qvr::cVec3f& colour)
{
    // The item sits on overlay page 0, and its text comes from the value registered under
    // valueName, which must exist before this lookup.
    qvr::cOverlayItem& item = overlay.addItem(0, qvr::kOverlayText);
    item.value = qvr::findValue(valueName);
    item.x = x;
    item.y = y;
    item.colour = colour;
    item.fontIndex = kHudFont;
    item.prepareMarker = -1;
    return item;
}

} // namespace

const char* sceneNameAt(int32_t demoMs)
{
    // The result is the last entry, in schedule order, whose fromMs is at or before demoMs. Before
    // every entry's start it falls back to the first entry's scene.
    const char* name = demo::kSchedule[0].scene;
    for (const demo::cScheduleEntry& entry : demo::kSchedule) {
        if (demoMs >= entry.fromMs) {
            name = entry.scene;
        }
    }
    return name;
}

std::string clockText(int32_t demoMs)
{
    char text[32];
    // Same format as formatDemoTime: 125300 ms gives "2:05.3".
    std::snprintf(text, sizeof text, "%d:%02d.%d", demoMs / 60000, demoMs / 1000 % 60, demoMs / 100 % 10);
    return text;
}

void cHud::build(qvr::cScenegraph& scenegraph, qvr::cRenderer& renderer)
{
    // The values are registered before textItem looks them up by name; in the other order, the
    // items would find nothing.
    qvr::registerValue("hudClock", &mClock);
    qvr::registerValue("hudScene", &mScene);
    qvr::registerValue("hudFrameCost", &mCost);
    renderer.initOverlay(scenegraph);
    qvr::cOverlay& overlay = scenegraph.getOverlay();
    // Existing pages are cleared, so the overlay shows only the HUD's page 0.
    overlay.pages.clear();
    const qvr::cVec3f lantern(1.0f, 0.78f, 0.42f), pale(0.78f, 0.86f, 1.0f);

    // A dark band along the bottom keeps the text readable over bright frames.
    qvr::cOverlayItem& band = overlay.addItem(0, qvr::kOverlayImage);
    band.width = 800.0f;
    band.height = 30.0f;
    band.colour = qvr::cVec3f(0.02f, 0.03f, 0.07f);
    band.prepareMarker = -1;

    textItem(overlay, "hudClock", 12.0f, 11.0f, lantern);
    textItem(overlay, "hudScene", 96.0f, 11.0f, pale);
    textItem(overlay, "hudFrameCost", 640.0f, 11.0f, pale);
    qvr::cOverlayItem& bar = overlay.addItem(0, qvr::kOverlayBar);
    bar.value = qvr::findValue("timeUpdate");
    bar.width = 800.0f;
    bar.height = 4.0f;
    // The bar's maximum is the show's end, so the bar is full when timeUpdate reaches kShowEndMs.
    bar.barMaximum = demo::kShowEndMs;
    bar.colour = lantern;
    bar.background = qvr::cVec3f(0.12f, 0.14f, 0.22f);
    bar.prepareMarker = -1;
    overlay.currentPage = 0;
}

void cHud::update(int32_t demoMs, double frameMs)
{
    mClock.text = clockText(demoMs);
    mScene.text = sceneNameAt(demoMs);
    char cost[32] = "";
    // A negative cost, as before the first drawn frame, leaves the cost text empty.
    if (frameMs >= 0.0) {
        std::snprintf(cost, sizeof cost, "%.1f ms/frame", frameMs);
    }
    mCost.text = cost;
    // timeUpdate is set to the capture's demo time as an integer, and only when that value exists.
    if (qvr::cOverlayValue* time = qvr::findValue("timeUpdate")) {
        time->type = qvr::kValueInteger;
        time->intValue = demoMs;
    }
}

} // namespace capture
