// FreeType glyphs into GL textures, and the font collection file.
#include "render/cFont.h"

#include "core/textUtil.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qvr {

namespace {

// One glyph is made per character code from 0 to 127.
constexpr int32_t kGlyphCount = 128;

// The bitmap of a glyph converted by FreeType; false when it could not be loaded or converted.
bool renderGlyph(FT_Face face, int32_t code, FT_Glyph& glyph, cGlyphBitmap& out)
{
    // A code the face has no glyph for maps to glyph index 0, the face's missing-glyph shape.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, static_cast<FT_ULong>(code)), FT_LOAD_DEFAULT) != 0 ||
        FT_Get_Glyph(face->glyph, &glyph) != 0) {
        return false;
    }
    // With destroy set, the outline glyph is replaced by a bitmap glyph, so the caller's
    // FT_Done_Glyph frees the bitmap. If any step fails after FT_Get_Glyph, glyph is already set
    // and the caller still frees it.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
        return false;
    }
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    // Only 8-bit grey and 1-bit mono bitmaps are passed on; other pixel modes count as missing
    // glyphs.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return false;
    }
    // The buffer points into the glyph's own memory, so makeGlyph must run before FT_Done_Glyph,
    // as buildGlyphs does.
    out.buffer = bitmap.buffer;
    out.width = static_cast<int32_t>(bitmap.width);
    out.rows = static_cast<int32_t>(bitmap.rows);
    out.pitch = bitmap.pitch;
    out.mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    out.left = bitmapGlyph->left;
    out.top = bitmapGlyph->top;
    // The advance is in 26.6 fixed point; makeGlyph shifts it right by 6 to get whole pixels.
    out.advance = static_cast<int32_t>(face->glyph->advance.x);
    return true;
}


} // namespace



cGlyphPlacement cFontOGL::makeGlyph(GLuint texture, const cGlyphBitmap& bitmap)
{
    const int32_t w = bitmap.width, r = bitmap.rows;
    const int32_t textureWidth = glyphTextureSize(w), textureHeight = glyphTextureSize(r);
    const std::vector<uint8_t> texels = glyphTexels(bitmap, textureWidth, textureHeight);
    // The coverage in every channel, as the grey-and-alpha texels sampled.
    std::vector<uint8_t> rgba(texels.size() * 2);
    // The texels come as grey and alpha byte pairs and are widened to four bytes each. For
    // example, a 16×16 texture has 512 texel bytes, which become 1024 RGBA bytes over 256 steps.
    for (size_t i = 0; i < texels.size() / 2; ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = texels[i * 2];
        rgba[i * 4 + 3] = texels[i * 2 + 1];
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    // Bottom is the top minus the rows: a top of 10 with 14 rows gives -4, four pixels below the
    // baseline. s is the bitmap's share of the texture, for example 10 / 16 = 0.625.
    return cGlyphPlacement{texture, static_cast<float>(bitmap.left), static_cast<float>(bitmap.top - r),
                           static_cast<float>(w), static_cast<float>(r),
                           static_cast<float>(w) / static_cast<float>(textureWidth),
                           static_cast<float>(r) / static_cast<float>(textureHeight),
                           static_cast<float>(bitmap.advance >> 6)};
}

cFontOGL::~cFontOGL()
{
    // mTextures holds names only after buildGlyphs, and then all 128 of them.
    if (!mTextures.empty()) {
        glDeleteTextures(kGlyphCount, mTextures.data());
    }
    if (mFace) {
        FT_Done_Face(mFace);
    }
    if (mLibrary) {
        FT_Done_FreeType(mLibrary);
    }
}

bool cFontOGL::loadFont(const std::string& path, int32_t size)
{
    // The size and path are kept even when loading fails, and the path is used in buildGlyphs'
    // message.
    mSize = size;
    mPath = path;
    if (FT_Init_FreeType(&mLibrary) != 0) {
        std::fprintf(stderr, "font: FreeType cannot start; \"%s\" is not loaded\n", path.c_str());
        mLibrary = nullptr;
        return false;
    }
    if (FT_New_Face(mLibrary, path.c_str(), 0, &mFace) != 0) {
        std::fprintf(stderr, "font: cannot open \"%s\" as a font; it draws nothing\n", path.c_str());
        mFace = nullptr;
        FT_Done_FreeType(mLibrary);
        mLibrary = nullptr;
        return false;
    }
    buildGlyphs(size);
    return true;
}

void cFontOGL::buildGlyphs(int32_t size)
{
    // Without an open face, or once the glyphs exist, the call changes nothing, so a failed or
    // already built font stays as it is.
    if (!mFace || isBuilt()) {
        return;
    }
    mSize = size;
    mTextures.assign(kGlyphCount, 0);
    // FreeType takes the size in 26.6 points; at 96 dpi, 12 points gives a 16-pixel em.
    FT_Set_Char_Size(mFace, size * 64, size * 64, 96, 96);
    glGenTextures(kGlyphCount, mTextures.data());
    int32_t missing = 0;
    for (int32_t code = 0; code < kGlyphCount; ++code) {
        FT_Glyph glyph = nullptr;
        cGlyphBitmap bitmap;
        if (!renderGlyph(mFace, code, glyph, bitmap)) {
            ++missing;
            // A failed glyph gets an empty bitmap, so every code still has a texture and
            // placement, and the index in mGlyphs equals the code.
            bitmap = cGlyphBitmap();
        }
        mGlyphs.push_back(makeGlyph(mTextures[static_cast<size_t>(code)], bitmap));
        if (glyph) {
            FT_Done_Glyph(glyph);
        }
    }
    if (missing > 0) {
        std::fprintf(stderr, "font: %d of the 128 glyphs of \"%s\" could not be rendered; they draw nothing\n",
                     missing, mPath.c_str());
    }
    // The face is released after building, so the glyphs cannot be rebuilt later at another size.
    FT_Done_Face(mFace);
    FT_Done_FreeType(mLibrary);
    mFace = nullptr;
    mLibrary = nullptr;
}

GLuint cFontOGL::getTexture(int32_t code) const
{
    if (code < 0 || static_cast<size_t>(code) >= mTextures.size()) {
        return 0;
    }
    return mTextures[static_cast<size_t>(code)];
}


void loadFontCollection(std::vector<std::unique_ptr<cFontOGL>>& fonts, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "font collection %s: cannot be opened; no fonts loaded\n", path.c_str());
        return;
    }
    for (const cFontEntry& entry : readFontCollection(in, path)) {
        auto font = std::make_unique<cFontOGL>();
        // Fonts that fail to load are skipped, so a font's index in fonts can be lower than its
        // line in the collection file.
        if (font->loadFont(entry.path, entry.size)) {
            fonts.push_back(std::move(font));
        }
    }
}


} // namespace qvr
