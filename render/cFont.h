// Bitmap fonts for 2D text: FreeType rasterises each character code 0-127 once into a texture, with
// its place and advance; the renderer draws a text's glyphs as quads from one buffer. Also the
// message console. The parts without GL (the collection file, texels, lines) are in
// fontText.h.
#pragma once

#include "render/fontText.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace qvr {

class cFont {
public:
    virtual ~cFont() = default;
    virtual void buildGlyphs(int32_t) {}
};


//! Where a glyph's texture goes on the baseline, in pixels from the pen, and how far the pen moves.
struct cGlyphPlacement {
    GLuint texture = 0;
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    //! The bitmap's share of the texture across and down.
    float s = 0.0f;
    float t = 0.0f;
    float advance = 0.0f;
};

class cFontOGL : public cFont {
public:
    cFontOGL() = default;
    //! Deletes the glyph textures (a context must be current when the font was built).
    ~cFontOGL() override;
    cFontOGL(const cFontOGL&) = delete;
    cFontOGL& operator=(const cFontOGL&) = delete;

    //! Opens the face and builds the glyphs at size points. false, with one line on standard
    //! error, when FreeType cannot open the file (the font then draws nothing).
    bool loadFont(const std::string& path, int32_t size);
    //! Rasterises the 128 glyphs of the open face at size points (96 dpi) and releases the face and
    //! the library. A glyph FreeType cannot load draws nothing; the count is reported once.
    void buildGlyphs(int32_t size) override;
    //! Makes the texture of one glyph from its bitmap; returns its placement.
    static cGlyphPlacement makeGlyph(GLuint texture, const cGlyphBitmap& bitmap);

    int32_t getSize() const { return mSize; }
    bool isBuilt() const { return !mGlyphs.empty(); }
    //! The placement of a character code 0-127 (nothing drawn outside the range or unbuilt).
    cGlyphPlacement getGlyph(int32_t code) const
    {
        return code >= 0 && static_cast<size_t>(code) < mGlyphs.size() ? mGlyphs[static_cast<size_t>(code)]
                                                                       : cGlyphPlacement{};
    }
    //! Texture of a character code 0-127; 0 before building or outside the range.
    GLuint getTexture(int32_t code) const;

private:
    int32_t mSize = 0;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    std::vector<GLuint> mTextures;
    std::vector<cGlyphPlacement> mGlyphs;
    std::string mPath;
};

//! Appends one built font per usable line of the collection file at path. A file that cannot be
//! opened and a font FreeType cannot open are reported on standard error and skipped.
void loadFontCollection(std::vector<std::unique_ptr<cFontOGL>>& fonts, const std::string& path);

//! Ten lines of messages drawn over the frame when the renderer's console is switched on.
struct cMessageConsole {
    cFontOGL font;
    std::array<std::string, 10> lines;
};

} // namespace qvr
