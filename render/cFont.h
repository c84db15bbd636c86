// Bitmap fonts for 2D text: FreeType rasterises each character code 0-127 once into a texture and a
// display list; drawText draws a line with one glCallLists. Also the message console. The parts
// without GL (the collection file, texels, lines) are in fontText.h.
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


class cFontOGL : public cFont {
public:
    cFontOGL() = default;
    //! Deletes the glyph textures and lists (a context must be current when the font was built).
    ~cFontOGL() override;
    cFontOGL(const cFontOGL&) = delete;
    cFontOGL& operator=(const cFontOGL&) = delete;

    //! Opens the face and builds the glyphs at size points. false, with one line on standard
    //! error, when FreeType cannot open the file (the font then draws nothing).
    bool loadFont(const std::string& path, int32_t size);
    //! Rasterises the 128 glyphs of the open face at size points (96 dpi) and releases the face and
    //! the library. A glyph FreeType cannot load draws nothing; the count is reported once.
    void buildGlyphs(int32_t size) override;
    //! Makes the texture and display list of one glyph from its bitmap.
    static void makeGlyph(GLuint texture, GLuint list, const cGlyphBitmap& bitmap);

    int32_t getSize() const { return mSize; }
    //! First of the 128 lists; 0 until built.
    GLuint getListBase() const { return mListBase; }
    bool isBuilt() const { return mListBase != 0; }
    //! Texture of a character code 0-127; 0 before building or outside the range.
    GLuint getTexture(int32_t code) const;

private:
    int32_t mSize = 0;
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
    std::vector<GLuint> mTextures;
    GLuint mListBase = 0;
    std::string mPath;
};

//! Appends one built font per usable line of the collection file at path. A file that cannot be
//! opened and a font FreeType cannot open are reported on standard error and skipped.
void loadFontCollection(std::vector<std::unique_ptr<cFontOGL>>& fonts, const std::string& path);


//! Draws text with its first baseline at (x, y) in the current model-view space, lines going
//! downwards. A null or unbuilt font draws nothing.
void drawText(const cFontOGL* font, float x, float y, const std::string& text);

//! Ten lines of messages drawn over the frame when the renderer's console is switched on.
struct cMessageConsole {
    cFontOGL font;
    std::array<std::string, 10> lines;
};

} // namespace qvr
