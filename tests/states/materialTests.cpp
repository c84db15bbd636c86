// Material files: the full layout, partial loads and every cut of a sample file.
#include "states/cMaterial.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>

using namespace qvr;
using qvr::test::cScratchDir;
using qvr::test::readFile;
using qvr::test::sourcePath;
using qvr::test::writeFile;

namespace {

// Loads material files into cMaterial and checks the result against the sample
// states/data/full.mat and against damaged, repeated and cut copies of it. The Material fixture
// reads the sample in SetUp and writes any text to a scratch file before loading it. written turns
// a material back into text, the usual way two materials are compared here. Loads go through
// cMaterial::load, whose false result marks a block cut short or out of place, while foreign or
// unreadable files report once on stderr and leave the material as it was.
std::string written(const cMaterial& m)
{
    std::ostringstream out;
    m.write(out);
    return out.str();
}

class Material : public ::testing::Test {
protected:
    // An empty read of the sample stops the test, since every check below depends on its contents.
    void SetUp() override
    {
        mSample = readFile(sourcePath("states/data/full.mat"));
        ASSERT_FALSE(mSample.empty());
    }

    // Loads text as a material file into a fresh material (or into m).
    bool load(const std::string& text, cMaterial& m)
    {
        writeFile(mDir.file("m.mat"), text);
        // false is the flag these tests load with; with true, as in
        // UnreadableFilesLeaveTheMaterialAlone, even the sample leaves the material unchanged.
        return m.load(mDir.file("m.mat"), false);
    }

    cScratchDir mDir;
    std::string mSample;
};

} // namespace

TEST_F(Material, DefaultMaterialNumbersItsTextureUnits)
{
    const cMaterial m;
    for (int32_t i = 0; i < cMaterial::kTextureUnits; ++i) {
        // Each unit is numbered by its index and has no texture source until a file sets one.
        EXPECT_EQ(m.getTextureState(i).getUnit(), i);
        EXPECT_EQ(m.getTextureState(i).getSource(), kTextureNone);
    }
    EXPECT_EQ(m.getPrimitiveState().getCullMode(), 1);
    EXPECT_EQ(m.getBlendingState().getMode(), kBlendOff);
    EXPECT_TRUE(m.getShaderState().vertexModules().empty());
}

TEST_F(Material, SampleFileFillsAllUnitsAndTables)
{
    cMaterial m;
    ASSERT_TRUE(load(mSample, m));
    EXPECT_EQ(m.getTextureState(0).getTextureId(), 4);
    EXPECT_EQ(m.getTextureState(0).getFilter(), 1);
    EXPECT_EQ(m.getTextureState(1).getType(), kTextureCube);
    EXPECT_EQ(m.getTextureState(1).getCubeFaceId(0), 10);
    EXPECT_EQ(m.getTextureState(1).getCubeFaceId(5), 15);
    // Unit 1 is a cube map, face 0 id 10 and face 5 id 15, with no single texture id (-1).
    EXPECT_EQ(m.getTextureState(1).getTextureId(), -1);
    EXPECT_EQ(m.getTextureState(2).getWidth(), 512);
    EXPECT_EQ(m.getTextureState(3).getFormat(), 2);
    EXPECT_EQ(m.getTextureState(4).getUnit(), 6);  // a file may renumber a unit
    EXPECT_EQ(m.getTextureState(7).getTextureId(), 9);

    const cPrimitiveState& p = m.getPrimitiveState();
    EXPECT_EQ(p.getPointSize().getConstant(), 12.5f);
    EXPECT_EQ(p.getLineWidth().getControllerIndex(), 2);
    EXPECT_EQ(p.getPrimType(), kPrimPoints);
    EXPECT_EQ(p.getBufferType(), 1);
    EXPECT_EQ(p.getCullMode(), 2);
    EXPECT_EQ(m.getBlendingState().getMode(), kBlendAdditive);
    EXPECT_FALSE(m.getZBufferState().getWrite());
    EXPECT_EQ(m.getZBufferState().getTestFunc(), kDepthLessEqual);

    const cShaderState& s = m.getShaderState();
    EXPECT_EQ(s.vertexModules(), (std::vector<std::string>{"Assets/Shaders/common.glsl",
                                                           "Assets/Shaders/wave vertex.glsl"}));
    EXPECT_EQ(s.fragmentModules(), std::vector<std::string>{"Assets/Shaders/glow.glsl"});
    EXPECT_EQ(s.vertexVars().floats.at("amplitude").getConstant(), 0.75f);
    EXPECT_EQ(s.vertexVars().floats.at("phase").getControllerIndex(), 1);
    EXPECT_EQ(s.fragmentVars().floats.at("my var").getConstant(), -3.5f);
    EXPECT_EQ(s.fragmentVars().floats.count("fadeToColor"), 1u);
    EXPECT_EQ(s.vertexVars().ints.at("mode"), 3);
    EXPECT_EQ(s.fragmentVars().ints.at("sampler0"), 0);
    EXPECT_EQ(s.vertexVars().vec2s.at("scroll")[1], -0.25f);
    EXPECT_EQ(s.fragmentVars().vec2s.at("screen")[0], 800);
    EXPECT_EQ(s.vertexVars().vec3s.at("lightPos").getConstant().z, -300);
    EXPECT_EQ(s.vertexVars().vec3s.at("path").getControllerIndex(), 2);
    EXPECT_EQ(s.fragmentVars().vec3s.at("tint").getConstant().y, 0.5f);
    EXPECT_EQ(s.vertexVars().vec4s.at("plane")[3], -10);
    EXPECT_EQ(s.fragmentVars().vec4s.at("fogColor")[0], 0.1f);

    // What the material writes loads back to the same material.
    cMaterial again;
    // The round trip compares text, so every field that write emits must be read back identically.
    ASSERT_TRUE(load(written(m), again));
    EXPECT_EQ(written(again), written(m));
}

TEST_F(Material, LoadingTwiceEqualsLoadingOnceAndLineEndsDoNotMatter)
{
    cMaterial once, twice, crlf, noFinalLineEnd, textOnLineTwo;
    // Results are ignored here; only the written text is compared.
    load(mSample, once);
    // Loading into the same material twice must not duplicate anything read the first time, such
    // as the shader module lists.
    load(mSample, twice);
    load(mSample, twice);
    std::string crlfText;
    for (char c : mSample) {
        crlfText += (c == '\n') ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_TRUE(load(crlfText, crlf));
    EXPECT_TRUE(load(mSample.substr(0, mSample.size() - 1), noFinalLineEnd));
    std::string blankLineTwo = mSample;
    // Removes the characters of the second line, from just past the first LF to just before the
    // second, leaving an empty line there.
    blankLineTwo.replace(mSample.find('\n') + 1, mSample.find('\n', mSample.find('\n') + 1) -
                                                     mSample.find('\n') - 1, "");
    EXPECT_TRUE(load(blankLineTwo, textOnLineTwo));
    for (const cMaterial* m : {&twice, &crlf, &noFinalLineEnd, &textOnLineTwo}) {
        EXPECT_EQ(written(*m), written(once));
    }
}

TEST_F(Material, UnreadableFilesLeaveTheMaterialAlone)
{
    cMaterial m;
    m.getBlendingState().setMode(kBlendAlpha);
    const std::string before = written(m);
    EXPECT_TRUE(m.load(mDir.file("missing.mat"), false));
    // A version-2 header over the sample's body, an empty file and a missing file all return true
    // and change nothing, as the comparison with before shows.
    EXPECT_TRUE(load("material version:2\n" + mSample.substr(mSample.find('\n') + 1), m));
    EXPECT_TRUE(load("", m));
    writeFile(mDir.file("m.mat"), mSample);
    EXPECT_TRUE(m.load(mDir.file("m.mat"), true));
    EXPECT_EQ(written(m), before);
}

TEST_F(Material, AMaterialTheReaderCannotReadIsNamedOnceWithWhatIsWrong)
{
    // Each kind in a file of its own: (contents, what the line says).
    std::string noise(4000, '\0');
    // A fixed seed keeps the noise the same on every run; byte 0 is forced to 0x01 so the expected
    // message can name it.
    std::mt19937 random(41);
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    noise[0] = '\x01';
    const std::pair<std::string, std::string> damaged[] = {
        {noise, "byte 0 (0x01) is not text"},
        {"material version:2\n" + mSample.substr(mSample.find('\n') + 1), "version 2, where this program reads version 1"},
        {"<material/>\n", "its first line is not \"material version:1\""},
        {mSample.substr(0, mSample.find("blending")) + "nonsense\n", "the blending block is cut short or not where it should be"},
    };
    for (size_t k = 0; k < std::size(damaged); ++k) {
        const std::string path = mDir.file("damaged" + std::to_string(k) + ".mat");
        writeFile(path, damaged[k].first);
        testing::internal::CaptureStderr();
        cMaterial m;
        const bool result = m.load(path, false);
        // Loading the same file a second time must not repeat its message.
        m.load(path, false);
        const std::string said = testing::internal::GetCapturedStderr();
        // The result is the reader's own: only a block that is not where it should be is false.
        EXPECT_EQ(result, k != 3) << k;
        const size_t line = said.find("cMaterial: ");
        // The message names the path and the reason, and it is the first cMaterial line printed.
        EXPECT_EQ(said.find("cMaterial: " + path + ": " + damaged[k].second), line) << said;
        EXPECT_EQ(said.find("cMaterial: ", line + 1), std::string::npos) << "once per file: " << said;
    }
    // A good file says nothing.
    testing::internal::CaptureStderr();
    cMaterial good;
    EXPECT_TRUE(load(mSample, good));
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cMaterial"), std::string::npos);
}

TEST_F(Material, ATextureBlockOfAnotherVersionIsSkippedByItsLine)
{
    // Unit 0's block becomes a bare version-0 line; the next block starts right after it.
    const size_t start = mSample.find("fileformat version:1\ntexture filter:1");
    const size_t next = mSample.find("fileformat version:1", start + 1);
    std::string text = mSample;
    text.replace(start, next - start, "fileformat version:0\n");
    cMaterial m;
    load(text, m);
    // Unit 0 keeps its default texture id -1 but records version 0, and unit 1 still reads from
    // the following block with its own unit number.
    EXPECT_EQ(m.getTextureState(0).getTextureId(), -1);
    EXPECT_EQ(m.getTextureState(0).getVersion(), 0);
    EXPECT_EQ(m.getTextureState(1).getCubeFaceId(0), 10);
    EXPECT_EQ(m.getTextureState(1).getUnit(), 1);
}

TEST_F(Material, EveryCutLoadsWithoutHarmAndKeepsCompleteBlocks)
{
    cMaterial full;
    ASSERT_TRUE(load(mSample, full));
    std::vector<size_t> lineEnds;
    for (size_t i = 0; i < mSample.size(); ++i) {
        if (mSample[i] == '\n') {
            lineEnds.push_back(i + 1);
        }
    }
    // Where each texture block and the blending block end in the sample.
    const size_t blendingEnd = mSample.find("blending mode:1\n") + 16;

    std::vector<size_t> cuts = lineEnds;
    std::mt19937 random(12092026);
    // Besides every line end, 300 offsets from a fixed seed cut inside lines.
    for (int i = 0; i < 300; ++i) {
        cuts.push_back(random() % mSample.size());
    }
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        cMaterial m;
        const bool ok = load(mSample.substr(0, cut), m);
        // Before the version line is complete the file reads as one of another version.
        if (cut > lineEnds[0] && cut < blendingEnd) {
            EXPECT_FALSE(ok);
        }
        // Once the blending block is complete, the primitive state, blending mode and every
        // texture unit must equal the full load's, whatever is cut after them.
        if (cut >= blendingEnd) {
            std::ostringstream a, b;
            m.getPrimitiveState().write(a, false);
            full.getPrimitiveState().write(b, false);
            EXPECT_EQ(a.str(), b.str());
            EXPECT_EQ(m.getBlendingState().getMode(), kBlendAdditive);
            for (int32_t unit = 0; unit < cMaterial::kTextureUnits; ++unit) {
                std::ostringstream ta, tb;
                m.getTextureState(unit).write(ta, false);
                full.getTextureState(unit).write(tb, false);
                EXPECT_EQ(ta.str(), tb.str()) << "unit " << unit;
            }
        }
    }
}

TEST_F(Material, AFileCutInsideItsLastBlockIsMalformed)
{
    // Everything up to the shader block, then the start of its version line: not complete.
    const size_t shader = mSample.find("shader\n");
    ASSERT_NE(shader, std::string::npos);
    // Cuts inside, at the end of, and short of the shader block's version line all count as an
    // incomplete last block.
    for (const char* rest : {"shader\nfileformat ve", "shader\nfileformat version:", "shader\nfile"}) {
        cMaterial m;
        EXPECT_FALSE(load(mSample.substr(0, shader) + rest, m)) << rest;
    }
    // The whole file without its final line end still reads as complete.
    cMaterial whole;
    std::string trimmed = mSample;
    // Strips every trailing LF and CR, so the last line has no line end at all.
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) {
        trimmed.pop_back();
    }
    EXPECT_TRUE(load(trimmed, whole));
}
