// The material files of the show: built here as materials and written with the engine's own
// material writer, so every file reads back exactly as the scenes expect. The GLSL modules they
// name are files of their own (content/shaders/), copied into the run directory by the build.
#include "content/assetNames.h"
#include "content/contentFiles.h"

#include "states/cMaterial.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

namespace qvr::content {

namespace {

using namespace qvr::assets;

std::string module(const std::string& name)
{
    // The path is relative to the run directory, where the build copies the modules.
    return "Assets/Shaders/" + name;
}

// A material drawn over the whole screen: no culling, no depth, blended.
cMaterial screenMaterial(const std::string& vertex, const std::string& fragment, int32_t blending)
{
    // The blending mode is the caller's choice: alpha for the overlays, additive for the
    // composite, and off for the blur passes.
    cMaterial m;
    m.getPrimitiveState().setCullMode(kCullNone);
    m.getBlendingState().setMode(blending);
    m.getZBufferState().setTest(false);
    m.getZBufferState().setWrite(false);
    m.getShaderState().vertexModules() = {module(vertex)};
    m.getShaderState().fragmentModules() = {module(fragment)};
    return m;
}

void useTexture(cMaterial& m, int32_t unit, int32_t source, int32_t id)
{
    // The unit is both the state's index and the unit stored inside it.
    cTextureState& t = m.getTextureState(unit);
    t.setSource(source);
    t.setType(kTexture2D);
    t.setFilter(kFilterLinear);
    t.setUnit(unit);
    t.setTextureId(id);
}

// Render targets the materials read.
constexpr int32_t kReflectionTarget = 4;

// A lit material of the scenes: the shared helper modules first, then its own.
cMaterial sceneMaterial(const std::string& vertex, const std::string& fragment)
{
    cMaterial m;
    m.getPrimitiveState().setCullMode(kCullNone);
    m.getShaderState().vertexModules() = {module("lib_v"), module(vertex)};
    m.getShaderState().fragmentModules() = {module("lib_f"), module(fragment)};
    return m;
}

// Texture unit unit samples the picture (or target) id through the sampler named sampler.
void sample(cMaterial& m, int32_t unit, const std::string& sampler, int32_t source, int32_t id)
{
    useTexture(m, unit, source, id);
    // The sampler uniform is set to the unit's number, so the shader reads the texture bound
    // there.
    m.getShaderState().fragmentVars().ints[sampler] = unit;
}

void glowingBlend(cMaterial& m)
{
    // Additive blending with no depth write; the depth test stays as set, so glowing parts are
    // still hidden behind solid geometry.
    m.getBlendingState().setMode(kBlendAdditive);
    m.getZBufferState().setWrite(false);
}

void setFloat(cMaterial& m, bool fragment, const std::string& name, float value)
{
    // The flag selects the fragment or the vertex variables; the value is stored as an animatable
    // float holding that constant.
    cShaderState& s = m.getShaderState();
    (fragment ? s.fragmentVars() : s.vertexVars()).floats[name] = cAnimatableFloat(value);
}

cMaterial blockMaterial()
{
    cMaterial m = sceneMaterial("blocks_v", "blocks_f");
    sample(m, 0, "facade", kTextureFromImage, kFacade);
    sample(m, 1, "ramp", kTextureFromImage, kRampCity);
    setFloat(m, false, "fromSeed", 0.0f);
    setFloat(m, false, "toSeed", 1.0f);
    setFloat(m, false, "seedT", 0.0f);
    setFloat(m, true, "anim", 0.0f);
    return m;
}

cMaterial waterMaterial(bool mirror)
{
    // The mirror water puts the reflection target on unit 0 and ripples on unit 1, while the dark
    // water puts ripples on unit 0, so each shader's ripples sampler points to a different unit.
    cMaterial m = sceneMaterial("water_v", mirror ? "water_f" : "darkwater_f");
    if (mirror) {
        sample(m, 0, "reflection", kTextureFromRenderTarget, kReflectionTarget);
        sample(m, 1, "ripples", kTextureFromImage, kWaterNormals);
    } else {
        sample(m, 0, "ripples", kTextureFromImage, kWaterNormals);
    }
    setFloat(m, true, "anim", 0.0f);
    return m;
}

cMaterial spriteMaterial(const std::string& vertex, float pointSize)
{
    cMaterial m = sceneMaterial(vertex, "sprite_f");
    // Drawn as points at the given size, each textured with the particle picture.
    m.getPrimitiveState().setPrimType(kPrimPoints);
    m.getPrimitiveState().getPointSize() = cAnimatableFloat(pointSize);
    sample(m, 0, "sprite", kTextureFromImage, kParticle);
    glowingBlend(m);
    return m;
}

// Declared here because addSceneMaterials calls it before its definition.
void addWaterAndRainMaterials(std::map<std::string, cMaterial>& all);

// The cities, the snake, the sculpture and the tubes; then the rest.
void addSceneMaterials(std::map<std::string, cMaterial>& all)
{
    // The map keys become file names: "city" is written as Assets/Mat/city.mat, which matches
    // kCityBlocksMaterial, just as "water2", "extrude" and "toColor" match the other shared names.
    all["city"] = blockMaterial();
    cMaterial snake = sceneMaterial("snake_v", "snake_f");
    setFloat(snake, false, "seedT", 0.0f);
    all["snake"] = snake;
    all["water2"] = waterMaterial(true);
    all["water"] = waterMaterial(false);

    cMaterial sculpture = sceneMaterial("sculpture_v", "sculpture_f");
    sample(sculpture, 0, "ramp", kTextureFromImage, kRampSculpture);
    all["abstra"] = sculpture;

    cMaterial tubes = sceneMaterial("tube_v", "tube_f");
    sample(tubes, 0, "ramp", kTextureFromImage, kRampExtrusion);
    setFloat(tubes, false, "anim", 20000.0f);
    all["extrude"] = tubes;
    all["ballpart"] = spriteMaterial("cloud_v", 9.0f);
    addWaterAndRainMaterials(all);
}

// The rain, the ice tree, the corridor (stone, water, splashes, letters), the title city's blocks
// and the track.
void addWaterAndRainMaterials(std::map<std::string, cMaterial>& all)
{
    cMaterial rain = sceneMaterial("rain_v", "rain_f");
    sample(rain, 0, "streak", kTextureFromImage, kRainStreak);
    sample(rain, 1, "logo", kTextureFromImage, kTitlePicture);
    setFloat(rain, true, "logoShow", 0.0f);
    glowingBlend(rain);
    all["rain"] = rain;

    cMaterial ice = sceneMaterial("ice_v", "ice_f");
    sample(ice, 0, "ramp", kTextureFromImage, kRampIce);
    ice.getBlendingState().setMode(kBlendAlpha);
    all["ice"] = ice;
    // The same material is stored under two names, so two identical files are written.
    all["sphereice"] = ice;
    all["treeparticle"] = spriteMaterial("treeparticle_v", 6.0f);

    cMaterial corridor = sceneMaterial("corridor_v", "corridor_f");
    sample(corridor, 0, "stone", kTextureFromImage, kNoise);
    sample(corridor, 1, "ramp", kTextureFromImage, kRampCorridor);
    all["corri"] = corridor;
    // The channel reuses the corridor's vertex module with its own fragment module.
    cMaterial channel = sceneMaterial("corridor_v", "channel_f");
    sample(channel, 0, "ripples", kTextureFromImage, kWaterNormals);
    channel.getBlendingState().setMode(kBlendAlpha);
    all["watercorr"] = channel;
    cMaterial splash = sceneMaterial("splash_v", "splash_f");
    sample(splash, 0, "ring", kTextureFromImage, kSplashRing);
    glowingBlend(splash);
    all["watersplash"] = splash;
    cMaterial creak = sceneMaterial("creak_v", "creak_f");
    sample(creak, 0, "streak", kTextureFromImage, kRainStreak);
    glowingBlend(creak);
    all["watercreak"] = creak;
    cMaterial letter = sceneMaterial("letter_v", "letter_f");
    sample(letter, 0, "surface", kTextureFromImage, kLetterSurface);
    all["letter"] = letter;

    cMaterial title = sceneMaterial("titleblocks_v", "titleblocks_f");
    sample(title, 0, "glyphs", kTextureFromImage, kGlyphStrip);
    sample(title, 1, "ramp", kTextureFromImage, kRampTitleCity);
    setFloat(title, true, "anim", 0.0f);
    setFloat(title, false, "blowup", 0.0f);
    all["gcity"] = title;

    all["track"] = sceneMaterial("track_v", "track_f");
}

std::map<std::string, cMaterial> materials()
{
    // A map keyed by name: writeMaterials visits the materials in alphabetical order, and a
    // repeated key replaces the earlier material.
    std::map<std::string, cMaterial> all;
    cMaterial overlay = screenMaterial("overlay_v", "overlay_f", kBlendAlpha);
    useTexture(overlay, 0, kTextureFromImage, kTitlePicture);
    overlay.getShaderState().fragmentVars().floats["fadeToColor"] = cAnimatableFloat(1.0f);
    all["overlay1"] = overlay;

    cMaterial toColor = screenMaterial("overlay_v", "tocolor_f", kBlendAlpha);
    toColor.getShaderState().fragmentVars().floats["fadeToColor"] = cAnimatableFloat(0.0f);
    all["toColor"] = toColor;

    // The two blur directions share their taps (blur_f); each adds only its axis.
    cMaterial blurV = screenMaterial("post_v", "blurv_f", kBlendOff);
    // The fragment list is replaced here, putting the shared blur_f before the pass's own module.
    blurV.getShaderState().fragmentModules() = {module("blur_f"), module("blurv_f")};
    useTexture(blurV, 0, kTextureFromRenderTarget, 0);
    all["postprocblurv"] = blurV;
    cMaterial blurH = screenMaterial("post_v", "blurh_f", kBlendOff);
    blurH.getShaderState().fragmentModules() = {module("blur_f"), module("blurh_f")};
    useTexture(blurH, 0, kTextureFromRenderTarget, 1);
    all["postprocblurh"] = blurH;
    cMaterial composite = screenMaterial("post_v", "composite_f", kBlendAdditive);
    useTexture(composite, 0, kTextureFromRenderTarget, 2);
    all["postproc"] = composite;
    addSceneMaterials(all);
    return all;
}

} // namespace

bool writeMaterials(const std::string& root)
{
    namespace fs = std::filesystem;
    bool ok = true;
    for (const auto& [name, material] : materials()) {
        // Assets/Mat must already exist; the generator's main creates it before calling this
        // function. Each material goes to a binary stream.
        std::ofstream out(fs::path(root) / ("Assets/Mat/" + name + ".mat"), std::ios::binary);
        // write is called before && ok, so every material is still attempted after an earlier one
        // has failed.
        ok = material.write(out) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "content: cannot write the materials under %s\n", root.c_str());
    }
    return ok;
}

} // namespace qvr::content
