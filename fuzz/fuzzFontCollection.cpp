// The font collection list "fontCollection.txt", and the splitting of overlay text into lines.
#include "fuzz/fuzzSupport.h"
#include "render/fontText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = qvr::fuzz::text(data, size);
    std::istringstream in(text);
    qvr::fuzz::guarded([&] {
        // Every entry the collection reader returns must have a non-empty path and a positive
        // size; any other entry traps, so the fuzzer records it as a crash.
        for (const qvr::cFontEntry& entry : qvr::readFontCollection(in, "fontCollection.txt")) {
            if (entry.path.empty() || entry.size <= 0) {
                __builtin_trap();
            }
        }
        // Each line from textLines must hold no newline and only 7-bit ASCII characters; any other
        // character traps.
        for (const std::string& line : qvr::textLines(text)) {
            for (const char c : line) {
                if (c == '\n' || static_cast<unsigned char>(c) >= 128) {
                    __builtin_trap();
                }
            }
        }
    });
    return 0;
}
