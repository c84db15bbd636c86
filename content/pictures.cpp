// The demo's pictures: overlays with text, the glyph strip, and the textures materials sample.
// Pictures are stored top row first, as the renderer uploads them.
#include "content/assetNames.h"
#include "content/contentFiles.h"
#include "content/meshBuilder.h"
#include "content/picture.h"
#include "math/constants.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace qvr::content {

namespace {


// The palette: cold night blues and warm lantern light.
const cColour kLantern = {1.0f, 0.76f, 0.42f, 1.0f};
// The warm glow colour is used for halos and haze: the glow of warm overlay lines, the glyph
// halos, the sky's horizon haze and the icon.
const cColour kLanternGlow = {1.0f, 0.55f, 0.2f, 1.0f};
const cColour kFrost = {0.72f, 0.86f, 1.0f, 1.0f};
const cColour kNight = {0.03f, 0.05f, 0.11f, 1.0f};

// The colour is taken by value, so only the returned copy gets alpha a.
cColour withAlpha(cColour c, float a)
{
    c[3] = a;
    return c;
}

float smooth(float t)
{
    // This is smoothstep, 3t² − 2t³: 0 maps to 0, 0.5 to 0.5 and 1 to 1, with zero slope at both
    // ends. Interpolated noise therefore shows no creases at cell borders.
    return t * t * (3 - 2 * t);
}

// Periodic value noise on a lattice of `cells` per side (tiles seamlessly), 0..1.
float latticeValue(int x, int y, int z, uint32_t seed)
{
    // Hashes the integer coordinates and the seed. The low 16 bits divided by 65535 give a value
    // in 0..1 in 65536 steps, and equal inputs always return the same value.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(z) * 2147483647u + seed * 144665u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float tileNoise(float u, float v, float w, int cells, uint32_t seed)
{
    // u, v and w in 0..1 span cells lattice cells per axis, so cells must be positive.
    const float x = u * cells, y = v * cells, z = w * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y)),
              z0 = static_cast<int>(std::floor(z));
    const float fx = smooth(x - x0), fy = smooth(y - y0), fz = smooth(z - z0);
    const auto at = [&](int i, int j, int k) {
        // The double modulo wraps indices, negative ones included, into 0..cells-1, so the last
        // cell blends back into cell 0 and the result tiles. For example, cells 4 and u 0.9 give x
        // 3.6 with corners 3 and 0, and an x0 of -1 maps to 3.
        return latticeValue(((x0 + i) % cells + cells) % cells, ((y0 + j) % cells + cells) % cells,
                            ((z0 + k) % cells + cells) % cells, seed);
    };
    float value = 0.0f;
    // This is a trilinear blend: bilinear in x and y on slice k, weighted 1 - fz for k = 0 and fz
    // for k = 1. The weights sum to 1, so the result stays within 0..1.
    for (int k = 0; k < 2; ++k) {
        const float a = at(0, 0, k) + (at(1, 0, k) - at(0, 0, k)) * fx;
        const float b = at(0, 1, k) + (at(1, 1, k) - at(0, 1, k)) * fx;
        value += (k ? fz : 1 - fz) * (a + (b - a) * fy);
    }
    return value;
}

// Fractal sum of tileable noise, 0..1.
float fractal(float u, float v, float w, int cells, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave doubles the lattice (cells << o) and uses its own seed. Dividing by the
        // summed amplitudes keeps the result in 0..1; three octaves, for example, weigh 1 + 0.5 +
        // 0.25 = 1.75. octaves must be at least 1.
        sum += amplitude * tileNoise(u, v, w, cells << o, seed + static_cast<uint32_t>(o));
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

// An overlay: lines of text with a soft glow, over a light vignette, transparent elsewhere.
struct cTextLine {
    std::string text;
    // The size is passed to measure and textLine, and overlay lowers it when the line is too wide.
    int size;
    // The row of the 800 × 600 overlay that the text sits on.
    int baseline;
    cColour colour;
    // Chooses the bold font raster; otherwise the regular one is used.
    bool bold;
    int spacing;
};

cPicture overlay(const std::vector<cTextLine>& lines, float vignette)
{
    cPicture picture(800, 600);
    // A vignette of 0 or less leaves the background untouched.
    if (vignette > 0.0f) {
        picture.vignette(vignette);
    }
    cFontRaster bold(kFontBold), regular(kFontRegular);
    for (const cTextLine& line : lines) {
        cFontRaster& font = line.bold ? bold : regular;
        int size = line.size;
        // Shrinks the size in steps of 2 until the line measures at most 720 of the 800 columns,
        // leaving 40 on each side. It stops once size reaches 8 or below, even if the line is
        // still too wide.
        while (size > 8 && font.measure(line.text, size, line.spacing) > 720) {
            size -= 2;  // keep a margin on both sides
        }
        const cMask mask = textLine(font, line.text, size, 800, 600, line.baseline, line.spacing);
        // Lines that are redder than they are blue glow in the lantern colour, and the others in a
        // cold blue. The title colour (1, 0.76, 0.42) is warm; frost (0.72, 0.86, 1) is cold.
        const cColour glow = line.colour[0] > line.colour[2] ? kLanternGlow : cColour{0.3f, 0.5f, 1.0f, 1.0f};
        // The blur radius grows with the text as size / 5 + 2, for example 12 at size 50. The glow
        // is painted before the sharp mask, so the text sits on top.
        picture.paint(blurred(mask, size / 5 + 2), 0, 0, withAlpha(glow, 0.55f));
        picture.paint(mask, 0, 0, line.colour);
    }
    return picture;
}

cPicture glyphStrip()
{
    constexpr int kCell = 64;
    // One 64 × 64 cell per glyph, placed side by side on a dark fill. Cell c holds character 32 +
    // c, so cell 0 is the space.
    cPicture strip(kCell * assets::kGlyphStripCells, kCell, {0.07f, 0.09f, 0.15f, 1.0f});
    cFontRaster font(kFontBold);
    for (int cell = 0; cell < assets::kGlyphStripCells; ++cell) {
        const std::string text(1, static_cast<char>(32 + cell));
        cMask mask = textLine(font, text, 44, kCell, kCell, 48);
        // A faint warm halo goes down first, then the glyph in pale blue, on baseline 48 within
        // its cell.
        strip.paint(blurred(mask, 3), cell * kCell, 0, withAlpha(kLanternGlow, 0.35f));
        strip.paint(mask, cell * kCell, 0, {0.86f, 0.93f, 1.0f, 1.0f});
    }
    return strip;
}

// Water ripples: normals of a tileable height field of a few waves, encoded 0..1.
cPicture waterNormals()
{
    cPicture picture(256, 256);
    // Every sine uses whole-number frequencies in u and v, and the noise term tiles, so height(u +
    // 1, v) equals height(u, v). The noise term is centred by subtracting 0.5.
    const auto height = [](float u, float v) {
        return 0.5f * std::sin(2 * kPi * (3 * u + 2 * v)) + 0.3f * std::sin(2 * kPi * (-5 * u + 4 * v)) +
               0.2f * std::sin(2 * kPi * (7 * u - 9 * v)) + 0.6f * (fractal(u, v, 0, 8, 3, 7u) - 0.5f);
    };
    const float e = 1.0f / 256;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float u = x * e, v = y * e;
            // These are central differences one texel apart, times 4. At x = 255 the sample at u +
            // e lands on u = 1, which matches u = 0.
            const float dx = (height(u + e, v) - height(u - e, v)) * 4.0f;
            const float dy = (height(u, v + e) - height(u, v - e)) * 4.0f;
            // The normal of the height field is (-dx, -dy, 1). Each component is then mapped from
            // -1..1 to 0..1, so a flat spot stores (0.5, 0.5, 1).
            const cVec3f n = cVec3f(-dx, -dy, 1.0f).normalized();
            picture.at(x, y) = {n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 1.0f};
        }
    }
    return picture;
}

// Tileable noise, a different scale in each channel.
cPicture noise(int cells, uint32_t seed)
{
    cPicture picture(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // u and v stop one texel short of 1, so the last column meets the first. R uses cells
            // with four octaves; G and B use two and four times that lattice, with fewer octaves.
            const float u = x / 256.0f, v = y / 256.0f;
            picture.at(x, y) = {fractal(u, v, 0, cells, 4, seed), fractal(u, v, 0, cells * 2, 3, seed + 11),
                                fractal(u, v, 0, cells * 4, 2, seed + 23), 1.0f};
        }
    }
    return picture;
}

// A 32^3 noise volume for a 3D texture. The renderer uploads the image bytes as they are, slice
// after slice, so image row z holds slice z: its 32 rows of 32 texels side by side.
cPicture noiseVolume()
{
    constexpr int kSide = 32;
    cPicture picture(kSide * kSide, kSide);
    for (int z = 0; z < kSide; ++z) {
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float u = x / float(kSide), v = y / float(kSide), w = z / float(kSide);
                // For example, texel x 3, y 2 of slice 5 lands in column 2 × 32 + 3 = 67 of row 5.
                // R and G are fractal on 4- and 8-cell lattices, and B is a single 16-cell layer.
                picture.at(y * kSide + x, z) = {fractal(u, v, w, 4, 3, 31u), fractal(u, v, w, 8, 2, 47u),
                                                tileNoise(u, v, w, 16, 59u), 1.0f};
            }
        }
    }
    return picture;
}

// One face of the night sky cube: cold gradient by height, a warm haze at the horizon, stars.
cPicture skyFace(int face)
{
    constexpr int kSize = 256;
    cPicture picture(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // a and b sample texel centres across -1..1.
            const float a = (x + 0.5f) / kSize * 2 - 1, b = (y + 0.5f) / kSize * 2 - 1;
            // Direction per face in the renderer's face order: +z, -y, -z, -x, +x, +y.
            const cVec3f dirs[6] = {{a, -b, 1}, {a, -1, b}, {-a, -b, -1}, {-1, -b, a}, {1, -b, -a}, {a, 1, -b}};
            // The face vectors reach the cube's surface rather than the unit sphere, so they are
            // normalized before d.y is read.
            const cVec3f d = dirs[face].normalized();
            // Above the horizon the colour blends from kNight toward a darker blue as d.y rises to
            // the zenith. Below the horizon up is 0, so the kNight term stays whole.
            const float up = std::max(d.y, 0.0f);
            // The haze peaks at the horizon and falls off fast both ways. For example, d.y = 0.25
            // gives exp(-2.25) ≈ 0.11 of the full 0.35 warm share.
            const float haze = std::exp(-std::fabs(d.y) * 9.0f);
            cColour c;
            for (size_t k = 0; k < 3; ++k) {
                c[k] = kNight[k] * (1.0f - up) + cColour{0.0f, 0.01f, 0.04f, 1}[k] * up + kLanternGlow[k] * haze * 0.35f;
            }
            // face is the third hash coordinate, so each face gets its own star field. About one
            // texel in 400 passes 0.9975, only where d.y is above 0.05, and brightness ramps from
            // 0 to full frost across that top range.
            const float star = latticeValue(x, y, face, 991u);
            if (d.y > 0.05f && star > 0.9975f) {
                const float s = (star - 0.9975f) / 0.0025f;
                for (size_t k = 0; k < 3; ++k) {
                    c[k] += kFrost[k] * s;
                }
            }
            c[3] = 1.0f;
            picture.at(x, y) = c;
        }
    }
    return picture;
}

// A tower facade: a grid of windows, some lit warm.
cPicture facade()
{
    // 16 rows × 8 columns of cells, each 16 texels tall and 32 wide, fill the 256 × 256 picture.
    cPicture picture(256, 256, {0.09f, 0.1f, 0.13f, 1.0f});
    for (int row = 0; row < 16; ++row) {
        for (int col = 0; col < 8; ++col) {
            // The seed is fixed, so the same windows light up on every run. Lit windows are scaled
            // by their own hash value, so their brightness varies between 0.55 and 1.
            const float lit = latticeValue(col, row, 0, 73u);
            const cColour window = lit > 0.55f ? cColour{1.0f * lit, 0.75f * lit, 0.4f * lit, 1.0f}
                                               : cColour{0.04f, 0.07f, 0.12f, 1.0f};
            for (int y = row * 16 + 4; y < row * 16 + 13; ++y) {
                // Each window covers rows 4..12 and columns 6..25 of its cell, which leaves wall
                // between neighbours.
                for (int x = col * 32 + 6; x < col * 32 + 26; ++x) {
                    picture.at(x, y) = window;
                }
            }
        }
    }
    return picture;
}

// A 64 x 64 sprite: colour with alpha from shape(u, v) over -1..1.
cPicture sprite(const cColour& colour, const std::function<float(float, float)>& shape)
{
    cPicture picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Texel centres map into -1..1; for example, x 0 gives about -0.98 and x 63 about
            // 0.98.
            const float u = (x + 0.5f) / 32 - 1, v = (y + 0.5f) / 32 - 1;
            // RGB comes from colour unchanged; only alpha follows the shape, clamped to 0..1.
            picture.at(x, y) = withAlpha(colour, std::clamp(shape(u, v), 0.0f, 1.0f));
        }
    }
    return picture;
}

cPicture paletteRamp(const cColour& from, const cColour& middle, const cColour& to)
{
    cPicture picture(256, 4);
    for (int x = 0; x < 256; ++x) {
        const float t = x / 255.0f;
        // The first half blends from → middle and the second middle → to, in all four channels. At
        // x 127, s ≈ 0.996 toward middle, and at x 128 it restarts at s ≈ 0.004 from middle, so
        // the join is continuous.
        const cColour& a = t < 0.5f ? from : middle;
        const cColour& b = t < 0.5f ? middle : to;
        const float s = t < 0.5f ? t * 2 : t * 2 - 1;
        // All four rows hold the same values.
        for (int y = 0; y < 4; ++y) {
            for (size_t k = 0; k < 4; ++k) {
                picture.at(x, y)[k] = a[k] + (b[k] - a[k]) * s;
            }
        }
    }
    return picture;
}

cPicture pattern(int size, const std::function<float(float, float)>& value)
{
    cPicture picture(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples value at texel centres in 0..1 and stores the clamped result as opaque grey.
            const float g = std::clamp(value((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f);
            picture.at(x, y) = {g, g, g, 1.0f};
        }
    }
    return picture;
}

} // namespace

namespace {

// Saves pictures under the run directory and lists them in the order of the resource list.
class cPictureWriter {
public:
    // The writer holds references to root and written, so both must outlive it.
    cPictureWriter(const std::string& root, std::vector<cPictureEntry>& written) : mRoot(root), mWritten(written) {}

    void save(const std::string& name, const cPicture& picture, bool alpha, const std::string& purpose)
    {
        // The recorded path is relative to the root, always under Assets/Tex and ending in .png.
        const std::string path = "Assets/Tex/" + name + ".png";
        if (!picture.writePng(mRoot + "/" + path, alpha)) {
            std::fprintf(stderr, "content: cannot write %s/%s\n", mRoot.c_str(), path.c_str());
            ok = false;
        }
        // The entry is listed even when writing failed, so later pictures keep their indices; the
        // failure shows only through ok.
        mWritten.push_back({path, purpose});
    }
    // A picture the materials or scenes name by index must be saved at that index.
    void saveAs(int32_t index, const std::string& name, const cPicture& picture, bool alpha, const std::string& purpose)
    {
        // index is compared with the number of entries already listed, including those added by
        // save. A mismatch is reported and clears ok, but the picture is still saved at the
        // current position.
        if (mWritten.size() != static_cast<size_t>(index)) {
            std::fprintf(stderr, "content: %s would be picture %zu, but the scenes look for it at %d\n",
                         name.c_str(), mWritten.size(), static_cast<int>(index));
            ok = false;
        }
        save(name, picture, alpha, purpose);
    }

    // Starts true and turns false on any failed write or index check. Nothing sets it back to
    // true.
    bool ok = true;

private:
    const std::string& mRoot;
    std::vector<cPictureEntry>& mWritten;
};

// Short names for the two text colours the overlays use.
const cColour title = kLantern, cold = kFrost;

// The title, the glyph strip, the maps and sky, and the sprites and surfaces the materials sample.
void saveSurfaces(cPictureWriter& out)
{
    // The title goes in bold lantern colour on row 300, with the subtitle below on row 346, over a
    // 0.45 vignette.
    out.saveAs(assets::kTitlePicture, "title", overlay({{assets::kShowTitle, 50, 300, title, true, 3},
                           {"a Quorvane demo", 22, 346, cold, false, 2}}, 0.45f),
         true, "overlay: title over the opening scene");
    out.saveAs(assets::kGlyphStrip, "glyphstrip", glyphStrip(), false, "title city: 66 glyph cells of 64 x 64 from the space character");
    out.saveAs(assets::kWaterNormals, "waternormal", waterNormals(), false, "water ripple normal map (tileable)");
    out.saveAs(assets::kNoise, "noise", noise(4, 3u), false, "tileable noise, three scales in R, G, B");
    // Unindexed saves still take a slot. noisevolume and the six sky faces fill the seven
    // positions after kNoise, so kFacade must equal kNoise + 8.
    out.save("noisevolume", noiseVolume(), false, "3D noise 32 x 32 x 32: image row z is slice z");
    // The names follow skyFace's direction order, so f picks both the name and the direction set
    // used there.
    const char* faces[6] = {"skypz", "skyny", "skynz", "skynx", "skypx", "skypy"};
    for (int f = 0; f < 6; ++f) {
        out.save(faces[f], skyFace(f), false, std::string("night sky cube face ") + faces[f] + " (cube face id " + std::to_string(f) + ")");
    }
    out.saveAs(assets::kFacade, "facade", facade(), false, "block facade with lit windows");
    // Gaussian falloff from the centre; alpha is about 0.02 at the middle of each edge, where u or
    // v is ±1.
    out.saveAs(assets::kParticle, "particle", sprite(kFrost, [](float u, float v) { return std::exp(-(u * u + v * v) * 4.0f); }),
         true, "soft round particle sprite");
    // The streak is narrow across u and fades linearly to 0 at both ends of v.
    out.saveAs(assets::kRainStreak, "rain", sprite(kFrost, [](float u, float v) { return std::exp(-u * u * 60.0f) * (1.0f - std::fabs(v)); }),
         true, "rain streak sprite");
    out.saveAs(assets::kSplashRing, "splash", sprite(kFrost, [](float u, float v) {
             // A ring peaking at radius 0.6, plus a faint spot at the centre.
             const float r = std::sqrt(u * u + v * v);
             return std::exp(-(r - 0.6f) * (r - 0.6f) * 40.0f) + 0.4f * std::exp(-r * r * 12.0f);
         }), true, "splash ring sprite");
    // Grey of 0.55, with a band that brightens to 1.0 around v = 0.3.
    out.saveAs(assets::kLetterSurface, "letter", pattern(128, [](float, float v) { return 0.55f + 0.45f * std::exp(-(v - 0.3f) * (v - 0.3f) * 30.0f); }),
         false, "letter surface: a light band across brushed grey");
}

// The palette ramps of the scenes, cloud noise, glow discs and plain patterns.
void saveRampsAndPatterns(cPictureWriter& out)
{
    const cColour deep = {0.02f, 0.04f, 0.1f, 1}, ice = {0.6f, 0.85f, 1.0f, 1}, warm = {1.0f, 0.6f, 0.25f, 1};
    const char* scenes[6] = {"city", "sculpture", "extrusion", "ice", "corridor", "titlecity"};
    const cColour middles[6] = {warm, ice, {0.9f, 0.3f, 0.4f, 1}, ice, {0.3f, 0.9f, 0.8f, 1}, warm};
    for (int s = 0; s < 6; ++s) {
        // The ramps take six consecutive indices from kRampCity. Each one runs deep blue → the
        // scene colour → white.
        out.saveAs(assets::kRampCity + s, std::string("ramp") + scenes[s], paletteRamp(deep, middles[s], {1, 1, 1, 1}), false,
             std::string("palette ramp of the ") + scenes[s] + " scene");
    }
    for (int c = 0; c < 4; ++c) {
        // Cloud scales are 2, 4, 8 and 16, with seeds 101 to 104.
        out.save("clouds" + std::to_string(c + 1), noise(2 << c, 101u + static_cast<uint32_t>(c)), false,
             "tileable cloud noise, scale " + std::to_string(2 << c));
    }
    out.save("glowwarm", sprite(kLantern, [](float u, float v) { return std::exp(-(u * u + v * v) * 2.5f); }), true, "warm glow disc");
    out.save("glowcold", sprite(kFrost, [](float u, float v) { return std::exp(-(u * u + v * v) * 2.5f); }), true, "cold glow disc");
    // sin(v * 16π) gives eight full stripes across the 64 texels.
    out.save("stripesh", pattern(64, [](float, float v) { return 0.5f + 0.5f * std::sin(v * 16 * kPi); }), false, "horizontal stripes");
    out.save("stripesv", pattern(64, [](float u, float) { return 0.5f + 0.5f * std::sin(u * 16 * kPi); }), false, "vertical stripes");
    out.save("dots", pattern(64, [](float u, float v) {
             // Each of the 8 × 8 cells holds a dot of radius 0.3 cell, since 0.09 is 0.3².
             const float du = std::fmod(u * 8, 1.0f) - 0.5f, dv = std::fmod(v * 8, 1.0f) - 0.5f;
             return du * du + dv * dv < 0.09f ? 1.0f : 0.0f;
         }), false, "dot grid");
    out.save("grid", pattern(64, [](float u, float v) {
             // Lines cover the first 0.08 of each cell. With 8 texels per cell, only the first
             // texel's centre (0.0625) falls inside, so each line is one texel wide.
             return (std::fmod(u * 8, 1.0f) < 0.08f || std::fmod(v * 8, 1.0f) < 0.08f) ? 1.0f : 0.0f;
         }), false, "line grid");
    out.save("black", pattern(4, [](float, float) { return 0.0f; }), false, "black");
    out.save("white", pattern(4, [](float, float) { return 1.0f; }), false, "white");
}

void saveOverlays(cPictureWriter& out)
{
    // The overlays the later scenes name.
    out.saveAs(assets::kSculptureOverlay, "sculpture", overlay({{"FIGURES IN COLD LIGHT", 40, 520, cold, true, 4}}, 0.0f), true,
         "overlay: the sculpture scene");
    // Each credit puts a small cold label on row 270 above a larger bold line in the title colour
    // on row 330.
    out.saveAs(assets::kFirstCredit, "credits1", overlay({{"code", 26, 270, cold, false, 6}, {"the Quorvane engine", 46, 330, title, true, 2}}, 0.3f),
         true, "overlay: first closing credit");
    out.saveAs(assets::kSecondCredit, "credits2", overlay({{"music", 26, 270, cold, false, 6}, {"tideglass", 46, 330, title, true, 2}}, 0.3f),
         true, "overlay: second closing credit");
    // Each of the two size-38 lines is shrunk separately if it measures wider than 720.
    out.saveAs(assets::kThirdCredit, "credits3", overlay({{"every mesh, picture and note", 38, 290, title, true, 1},
                              {"made from source", 38, 340, title, true, 1}}, 0.3f),
         true, "overlay: third closing credit");
    out.saveAs(assets::kClosingOverlay, "closing", overlay({{"thank you for watching", 30, 280, cold, false, 3},
                                                       {assets::kShowTitle, 40, 340, title, true, 3}}, 0.5f),
         true, "overlay: closing picture of the last scene");
}

} // namespace

bool writeIcon(const std::string& path)
{
    // The title's lantern light over night water: a glowing "Q" above a band of its reflection.
    constexpr int kSize = 256;
    cPicture icon(kSize, kSize);
    icon.verticalGradient({0.05f, 0.08f, 0.18f, 1.0f}, kNight);
    cFontRaster font(kFontBold);
    // Draws a "Q" at size 190 on baseline 186, with a glow blurred by 14 painted under it.
    const cMask letter = textLine(font, "Q", 190, kSize, kSize, 186);
    icon.paint(blurred(letter, 14), 0, 0, withAlpha(kLanternGlow, 0.8f));
    icon.paint(letter, 0, 0, kLantern);
    for (int y = 212; y < 222; ++y) {
        // The reflection band covers rows 212..221 and columns 40..215, and fades from 1 to 0.1.
        // The ripple changes along x and shifts from row to row.
        const float fade = 1.0f - static_cast<float>(y - 212) / 10.0f;
        for (int x = 40; x < kSize - 40; ++x) {
            const float ripple = 0.5f + 0.5f * std::sin(static_cast<float>(x) * 0.35f + static_cast<float>(y) * 1.7f);
            cColour& c = icon.at(x, y);
            for (int k = 0; k < 3; ++k) {
                c[k] += kFrost[k] * 0.45f * fade * ripple;
            }
        }
    }
    // The icon is written without alpha.
    return icon.writePng(path, false);
}

bool writePictures(const std::string& root, std::vector<cPictureEntry>& written)
{
    // The three groups must run in this order, because saveAs checks each picture's position
    // against its index.
    cPictureWriter out(root, written);
    saveSurfaces(out);
    saveRampsAndPatterns(out);
    saveOverlays(out);
    // Returns false if any write or index check failed; every picture is still attempted either
    // way.
    return out.ok;
}

} // namespace qvr::content
