// Message boxes in a web page: the page shows the text over the canvas (its quorvaneMessage
// handler). Nothing waits: a page cannot block, and the run ends right after a fatal message.
#include "core/messageBox.h"

#include <emscripten.h>

namespace qvr {

bool showMessage(const char* text, const char* caption)
{
    return EM_ASM_INT({
        if (!Module.quorvaneMessage) {
            return 0;
        }
        Module.quorvaneMessage(UTF8ToString($0), UTF8ToString($1));
        return 1;
    }, caption, text) != 0;
}

// The page asks its questions itself, before the program starts; one asked later (a fullscreen
// mode that is missing, which a page never switches to) is answered No.
bool askYesNo(const char*, const char*)
{
    return false;
}

} // namespace qvr
