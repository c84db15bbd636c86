// Message boxes through SDL, which opens its own connection to the display.
#include "core/messageBox.h"

#include "core/displayLoss.h"

#include <SDL.h>

#include <cstdio>

namespace qvr {

bool showMessage(const char* text, const char* caption)
{
    if (displayLost()) {
        return false;
    }
    return SDL_ShowSimpleMessageBox(0, caption, text, nullptr) == 0;
}

bool askYesNo(const char* text, const char* caption)
{
    enum { kNo = 0, kYes = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.title = caption;
    box.message = text;
    box.numbuttons = 2;
    box.buttons = buttons;
    int pressed = kNo;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        // Without a display this is expected and the run says so later; with one, it explains
        // a run that never asked.
        std::fprintf(stderr, "\"%s\" could not be asked (%s); answered No\n", text, SDL_GetError());
        return false;
    }
    return pressed == kYes;
}

} // namespace qvr
