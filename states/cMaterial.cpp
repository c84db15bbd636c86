// Material files: a version line, an ignored line, eight texture blocks, then the primitive,
// blending, depth-buffer and shader blocks, each after one ignored separator line.
#include "states/cMaterial.h"

#include "core/textUtil.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>

namespace qvr {

namespace {

void skipLine(std::istream& in)
{
    std::string ignored;
    std::getline(in, ignored);
}

// Where the bytes stop being text (a NUL or another control byte than tab, CR and LF); npos when
// they are text throughout.
size_t firstNonTextByte(const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) {
            return i;
        }
    }
    return std::string::npos;
}

// Says a problem of a material file once per path over the run.
void reportOnce(const std::string& path, const std::string& problem)
{
    static std::mutex guard;
    static std::set<std::string> reported;
    const std::lock_guard<std::mutex> lock(guard);
    if (reported.insert(path).second) {
        std::fprintf(stderr, "cMaterial: %s: %s\n", path.c_str(), problem.c_str());
    }
}

} // namespace

cMaterial::cMaterial()
{
    for (int32_t i = 0; i < kTextureUnits; ++i) {
        mTextures[i].setUnit(i);
    }
}

bool cMaterial::load(const std::string& path, bool binary)
{
    if (binary) {
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cMaterial: cannot open %s; the material stays as it was\n",
                     path.c_str());
        return true;
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (const size_t at = firstNonTextByte(bytes); at != std::string::npos) {
        char where[96];
        std::snprintf(where, sizeof where, "byte %zu (0x%02x) is not text", at,
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[at])));
        reportOnce(path, std::string(where) + "; it is read as far as it goes");
    }
    std::istringstream in(bytes);
    std::string problem;
    const bool ok = read(in, &problem);
    if (!ok) {
        reportOnce(path, problem + "; only its start was read");
    } else if (!problem.empty()) {
        reportOnce(path, problem + "; the material stays as it was");
    }
    return ok;
}

bool cMaterial::read(std::istream& in, std::string* problem)
{
    const auto say = [problem](const std::string& what) {
        if (problem) {
            *problem = what;
        }
    };
    int32_t version = 0;
    const bool labelled = readLabeled(in, version) || in.eof();
    const bool numbered = !in.fail();
    skipLineEnd(in);
    if (!labelled || !numbered) {
        say("its first line is not \"material version:1\"");
        return true;
    }
    if (version != 1) {
        say("version " + std::to_string(version) + ", where this program reads version 1");
        return true;
    }
    skipLine(in);
    for (cTextureState& texture : mTextures) {
        texture.read(in, false);
    }
    cRenderStateBase* const blocks[] = {&mPrimitive, &mBlending, &mZBuffer, &mShader};
    const char* const names[] = {"primitive", "blending", "depth buffer", "shader"};
    for (size_t k = 0; k < 4; ++k) {
        cRenderStateBase* block = blocks[k];
        skipLine(in);
        // Reaching the end of the file is only a failure when something was left to read: a
        // file whose last line has no line end is complete, one cut in a block's version line
        // is not.
        if (!block->read(in, false) && (in.fail() || block->getVersion() != 1)) {
            say(std::string("the ") + names[k] + " block is cut short or not where it should be");
            return false;
        }
    }
    return true;
}

bool cMaterial::write(std::ostream& out) const
{
    out << "material version:" << 1 << "\n" << "textures\n";
    for (const cTextureState& texture : mTextures) {
        texture.write(out, false);
    }
    out << "primitive\n";
    mPrimitive.write(out, false);
    out << "blending\n";
    mBlending.write(out, false);
    out << "depth buffer\n";
    mZBuffer.write(out, false);
    out << "shader\n";
    mShader.write(out, false);
    return out.good();
}

} // namespace qvr
