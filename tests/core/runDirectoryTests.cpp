// Finding the run directory: the working directory first, then an installed copy beside the
// program's bin/, then the build tree's run/.
#include "core/runDirectory.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

void makeRunDirectory(const fs::path& dir)
{
    fs::create_directories(dir / "Assets" / "Data");
    std::ofstream(dir / "Assets" / "Data" / "resources.dat") << "0\n";
}

TEST(RunDirectory, OnlyAFolderWithTheResourceListCounts)
{
    qvr::test::cScratchDir scratch;
    const fs::path root = scratch.path();
    EXPECT_FALSE(qvr::isRunDirectory(root));
    // A folder where the list should be is not the list.
    fs::create_directories(root / "Assets" / "Data" / "resources.dat");
    EXPECT_FALSE(qvr::isRunDirectory(root));
    EXPECT_FALSE(qvr::isRunDirectory(root / "missing"));
    makeRunDirectory(root / "run");
    EXPECT_TRUE(qvr::isRunDirectory(root / "run"));
}

TEST(RunDirectory, LooksInTheWorkingDirectoryThenBesideTheProgram)
{
    qvr::test::cScratchDir scratch;
    const fs::path root = scratch.path();
    const fs::path here = root / "home", bin = root / "prefix" / "bin";
    fs::create_directories(here);
    fs::create_directories(bin);

    // The places, in order, with the program's "bin/.." folded away (SDL's base path ends in '/').
    const auto places = qvr::runDirectoryCandidates(here, fs::path(bin.string() + "/"));
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], here);
    EXPECT_EQ(places[1], root / "prefix" / "share" / "quorvane");
    EXPECT_EQ(places[2], root / "prefix" / "run");
    EXPECT_EQ(qvr::runDirectoryCandidates(here, {}).size(), 1u);

    // None there: an empty path and one line naming every place.
    std::string error;
    EXPECT_TRUE(qvr::findRunDirectory(here, bin, error).empty());
    for (const fs::path& place : places) {
        EXPECT_NE(error.find(place.string()), std::string::npos) << error;
    }
    EXPECT_EQ(error.find('\n'), std::string::npos);

    // The build tree's run/, then the installed copy ahead of it, then the working directory
    // ahead of both.
    makeRunDirectory(root / "prefix" / "run");
    EXPECT_EQ(qvr::findRunDirectory(here, bin, error), root / "prefix" / "run");
    makeRunDirectory(root / "prefix" / "share" / "quorvane");
    EXPECT_EQ(qvr::findRunDirectory(here, bin, error), root / "prefix" / "share" / "quorvane");
    makeRunDirectory(here);
    EXPECT_EQ(qvr::findRunDirectory(here, bin, error), here);
}

} // namespace
