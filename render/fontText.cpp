// What fonts need without GL: the font collection file, glyph bitmaps turned into texels, and
// text split into drawable lines.
#include "render/fontText.h"

#include "core/textUtil.h"

#include <cstdio>
#include <sstream>

namespace qvr {

namespace {

// Coverage 0-255 of column j in row i (row 0 the top).
uint8_t coverage(const cGlyphBitmap& bitmap, int32_t i, int32_t j)
{
    // The stride is the pitch's magnitude. A negative pitch means the rows are stored bottom up,
    // so row i counted from the top is read at rows - 1 - i. For example, with rows = 4 and pitch
    // = -8, i = 0 reads the buffer row at offset 24.
    const int32_t stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    const int32_t row = bitmap.pitch < 0 ? bitmap.rows - 1 - i : i;
    const uint8_t* line = bitmap.buffer + static_cast<size_t>(row) * static_cast<size_t>(stride);
    if (bitmap.mono) {
        // A mono row packs 8 pixels per byte, most significant bit first. Column j = 10 tests byte
        // 1 with mask 0x80 >> 2 = 0x20, and a set bit becomes full coverage 255.
        return (line[j >> 3] & (0x80 >> (j & 7))) ? 255 : 0;
    }
    return line[j];
}

} // namespace

int32_t glyphTextureSize(int32_t pixels)
{
    // Doubles from 1 until it reaches pixels: 33 gives 64, 32 gives 32, and 0 or 1 give 1.
    int32_t size = 1;
    while (size < pixels) {
        size <<= 1;
    }
    return size;
}

std::vector<uint8_t> glyphTexels(const cGlyphBitmap& bitmap, int32_t textureWidth, int32_t textureHeight)
{
    // Zero-filled, so texels outside the bitmap are transparent; a null buffer yields a texture of
    // the full size that is zero everywhere.
    std::vector<uint8_t> texels(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 2, 0);
    if (!bitmap.buffer) {
        return texels;
    }
    // Both bounds clip, so a bitmap larger than the texture is cut off at the texture's edge
    // instead of writing past it.
    for (int32_t i = 0; i < bitmap.rows && i < textureHeight; ++i) {
        for (int32_t j = 0; j < bitmap.width && j < textureWidth; ++j) {
            const size_t at = (static_cast<size_t>(i) * static_cast<size_t>(textureWidth) + static_cast<size_t>(j)) * 2;
            texels[at] = texels[at + 1] = coverage(bitmap, i, j);
        }
    }
    return texels;
}

std::vector<cFontEntry> readFontCollection(std::istream& in, const std::string& name)
{
    std::vector<cFontEntry> entries;
    std::string line;
    // Blank lines also advance number, so reported numbers match the file's own line numbers.
    for (int32_t number = 1; std::getline(in, line); ++number) {
        stripCarriageReturn(line);
        std::istringstream fields(line);
        cFontEntry entry;
        if (!(fields >> entry.path)) {
            continue;
        }
        // A second field must parse as 1 to 1000: "a.ttf" alone or "a.ttf 0" is reported. Anything
        // after the size is ignored.
        if (!(fields >> entry.size) || entry.size <= 0 || entry.size > 1000) {
            std::fprintf(stderr, "font collection %s: line %d names no font and size; skipped\n",
                         name.c_str(), number);
            continue;
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> textLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (static_cast<unsigned char>(c) < 128) {
            line.push_back(c);
        }
    }
    // Text after the last line feed forms a final line: "a\n" gives {"a"}, "a\n\nb" gives {"a",
    // "", "b"}, and empty text gives no lines.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace qvr
