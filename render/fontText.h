// What fonts need without GL: the font collection file ("fontCollection.txt"), FreeType's glyph
// bitmaps turned into texture texels, and text split into the lines a font draws.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace qvr {

//! A glyph bitmap as FreeType hands it over: rows of pitch bytes (negative when the rows run
//! upwards in memory), 8-bit coverage or 1-bit mono.
struct cGlyphBitmap {
    const uint8_t* buffer = nullptr;
    int32_t width = 0;
    int32_t rows = 0;
    int32_t pitch = 0;
    bool mono = false;
    int32_t left = 0;
    int32_t top = 0;
    //! Horizontal advance in 26.6 fixed point.
    int32_t advance = 0;
};

//! One line of a font collection file.
struct cFontEntry {
    std::string path;
    int32_t size = 0;
};

//! Reads a font collection: per line a font file path and a size. Empty lines are skipped; a line
//! without a path and a positive size is reported on standard error (naming name and the line) and
//! skipped.
std::vector<cFontEntry> readFontCollection(std::istream& in, const std::string& name);

//! Smallest power of two not below pixels; 1 below 2.
int32_t glyphTextureSize(int32_t pixels);
//! W x H texels of two bytes (luminance, alpha), both the bitmap's coverage inside it and 0 outside.
std::vector<uint8_t> glyphTexels(const cGlyphBitmap& bitmap, int32_t textureWidth, int32_t textureHeight);
//! The lines of a text: split at line feeds, a final line feed adding no empty line; bytes
//! 128-255 removed (no glyph exists for them).
std::vector<std::string> textLines(const std::string& text);
//! Distance between the baselines of two lines.
inline float lineHeight(int32_t size)
{
    return static_cast<float>(size) / 0.63f;
}

} // namespace qvr
