// The show's command line: the fullscreen answer given in advance, help and version, and what it
// refuses.
#include "demo/programOptions.h"

#include <gtest/gtest.h>

namespace {

using qvr::eFullscreenChoice;

// The same options object is reused across parses, so each check also shows that a parse starts
// over: after --windowed then --version, a lone --help puts the choice back at kAsk. A repeated
// --windowed is accepted, not refused.
TEST(ProgramOptions, TheFullscreenQuestionIsAskedUnlessAnsweredInAdvance)
{
    demo::cProgramOptions options;
    std::string error;
    ASSERT_TRUE(demo::parseProgramOptions({}, options, error));
    EXPECT_EQ(options.fullscreen, eFullscreenChoice::kAsk);
    EXPECT_FALSE(options.help || options.version);
    ASSERT_TRUE(demo::parseProgramOptions({"--fullscreen"}, options, error));
    EXPECT_EQ(options.fullscreen, eFullscreenChoice::kFullscreen);
    ASSERT_TRUE(demo::parseProgramOptions({"--windowed", "--windowed"}, options, error));
    EXPECT_EQ(options.fullscreen, eFullscreenChoice::kWindowed);
    ASSERT_TRUE(demo::parseProgramOptions({"--windowed", "--version"}, options, error));
    EXPECT_TRUE(options.version);
    ASSERT_TRUE(demo::parseProgramOptions({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.fullscreen, eFullscreenChoice::kAsk);  // nothing left from the last parse
}

// The last --gl wins and its value is case-sensitive: ES3 is refused like es2, a missing value, or
// another option in its place, and each refusal gives the same one-line message with both values
// and the usage.
TEST(ProgramOptions, TheContextIsTheDesktopOneUnlessEs3IsAskedFor)
{
    demo::cProgramOptions options;
    std::string error;
    ASSERT_TRUE(demo::parseProgramOptions({"--windowed"}, options, error));
    EXPECT_EQ(options.gl, qvr::eGlApi::kDesktop);
    ASSERT_TRUE(demo::parseProgramOptions({"--gl", "es3", "--windowed"}, options, error));
    EXPECT_EQ(options.gl, qvr::eGlApi::kEs3);
    EXPECT_EQ(options.fullscreen, eFullscreenChoice::kWindowed);
    ASSERT_TRUE(demo::parseProgramOptions({"--gl", "es3", "--gl", "desktop"}, options, error));
    EXPECT_EQ(options.gl, qvr::eGlApi::kDesktop);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--gl"}, {"--gl", "es2"}, {"--gl", "--windowed"}, {"--gl", "ES3"}}) {
        EXPECT_FALSE(demo::parseProgramOptions(args, options, error)) << args.back();
        EXPECT_NE(error.find("--gl takes desktop or es3; usage: quorvane"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The refused lines cover both answers at once, an unknown long option, a short flag, a bare word,
// an empty argument and a prefix of a known option; every error must be non-empty and a single
// line.
TEST(ProgramOptions, RefusesWhatItDoesNotKnowAndBothAnswersInOneLine)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--fullscreen", "--windowed"}, {"--loud"}, {"-f"}, {"show.mp3"}, {"--windowed", ""}, {"--window"}};
    for (const auto& args : refused) {
        demo::cProgramOptions options;
        std::string error;
        EXPECT_FALSE(demo::parseProgramOptions(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    demo::cProgramOptions options;
    std::string error;
    // The result is not checked here: this parse only supplies the text, which must quote the
    // unknown argument and carry the usage.
    demo::parseProgramOptions({"--loud"}, options, error);
    EXPECT_NE(error.find("--loud"), std::string::npos);
    EXPECT_NE(error.find("usage: quorvane"), std::string::npos);
    // rfind from position 0 returns 0 only when the version text begins with the program's name
    // and a space.
    EXPECT_EQ(std::string(demo::programVersion()).rfind("quorvane ", 0), 0u);
}

} // namespace
