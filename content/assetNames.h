// Names the content generator and the demo share: the show's title, the pictures materials and
// scenes pick by their index in the resource list, and the files more than one scene loads.
// The generator checks, as it saves the pictures, that each named index is the one it writes.
#pragma once

#include <cstdint>

namespace qvr::assets {

//! The show's title: on the opening overlay, the closing picture and the title city's blocks.
constexpr const char* kShowTitle = "LANTERNS ON THE QUARRY";

//! Indices of pictures in "Assets/Data/resources.dat" (the order the generator saves them in).
enum ePicture : int32_t {
    kTitlePicture = 0,
    kGlyphStrip = 1,
    kWaterNormals = 2,
    kNoise = 3,
    kFacade = 11,
    kParticle = 12,
    kRainStreak = 13,
    kSplashRing = 14,
    kLetterSurface = 15,
    kRampCity = 16,
    kRampSculpture = 17,
    kRampExtrusion = 18,
    kRampIce = 19,
    kRampCorridor = 20,
    kRampTitleCity = 21,
    //! The overlays the later scenes set on their picture quads.
    kSculptureOverlay = 34,
    kFirstCredit = 35,
    kSecondCredit = 36,
    kThirdCredit = 37,
    kClosingOverlay = 38,
};

//! Cells of the title city's glyph strip, from the space character on.
constexpr int32_t kGlyphStripCells = 66;

//! Material files loaded in more than one place.
constexpr const char* kToColorMaterial = "Assets/Mat/toColor.mat";
constexpr const char* kMirrorWaterMaterial = "Assets/Mat/water2.mat";
constexpr const char* kTubeMaterial = "Assets/Mat/extrude.mat";
constexpr const char* kCityBlocksMaterial = "Assets/Mat/city.mat";
//! The one-block mesh the block fields copy.
constexpr const char* kOneBlockMesh = "Assets/oneblock.qvs";

} // namespace qvr::assets
