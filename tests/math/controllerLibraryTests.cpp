// The controller list file and the process-wide library.
#include "math/cControllerLibrary.h"
#include "tests/support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include <unistd.h>

using qvr::cControllerLibrary;
using qvr::test::cScratchDir;
using qvr::test::readFile;
using qvr::test::sourcePath;
using qvr::test::writeFile;

namespace {

// Writes the text into cont.txt in a scratch directory and loads it into the same library each
// time. With false, a missing file counts as a failure, as checked below.
class ControllerList : public ::testing::Test {
protected:
    bool load(const std::string& text)
    {
        writeFile(mDir.file("cont.txt"), text);
        return mLibrary.loadControllerList(mDir.file("cont.txt"), false);
    }

    cScratchDir mDir;
    cControllerLibrary mLibrary;
};

// Puts \r before every \n, so the sample is also read with CRLF line ends.
std::string withCrlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

} // namespace

// Both line-end forms must give three controllers: a linear one with 2 keys and z = 15 at 0.5, a
// 2-dimensional TCB one with set tension, bias and continuity, and a 1-dimensional one with no
// keys.
TEST_F(ControllerList, ReadsEveryControllerOfTheSample)
{
    const std::string sample = readFile(sourcePath("math/data/cont.txt"));
    ASSERT_FALSE(sample.empty());
    for (const std::string& text : {sample, withCrlf(sample)}) {
        // Reloading into the same library replaces its contents, so the count is 3 on the second
        // pass as well.
        EXPECT_TRUE(load(text));
        ASSERT_EQ(mLibrary.count(), 3);
        const auto& list = mLibrary.getControllers();
        EXPECT_EQ(list[0]->getType(), qvr::kControllerLinear);
        EXPECT_EQ(list[0]->getKeyCount(), 2);
        EXPECT_FLOAT_EQ(list[0]->evaluate(0.5f).z, 15);
        EXPECT_EQ(list[1]->getType(), qvr::kControllerTcb);
        EXPECT_EQ(list[1]->getDimension(), 2);
        ASSERT_EQ(list[1]->getKeyCount(), 3);
        EXPECT_FLOAT_EQ(list[1]->getKey(1)->tension, 0.25f);
        EXPECT_FLOAT_EQ(list[1]->getKey(1)->bias, -0.5f);
        EXPECT_FLOAT_EQ(list[1]->getKey(1)->continuity, 0.75f);
        EXPECT_EQ(list[2]->getDimension(), 1);
        EXPECT_EQ(list[2]->getKeyCount(), 0);
    }
}

TEST_F(ControllerList, ControllersWithoutBlankLinesBetweenThemReadTheSame)
{
    // Header lines with short labels load just like the full labels used in the last test, and the
    // next controller's type may follow a key line directly.
    EXPECT_TRUE(load("a:0\nb:2\n1\ndo work on:3\nnumber of keys:1\nkey 0:1 2 3 0 0 0 0\n"
                     "0\ndo work on:1\nnumber of keys:1\nkey 0:4 5 6 0\n"));
    ASSERT_EQ(mLibrary.count(), 2);
    EXPECT_EQ(mLibrary.getControllers()[1]->getKey(0)->value.x, 4);
}

TEST_F(ControllerList, UnknownTypeStopsReadingAndKeepsWhatCameBefore)
{
    // Type 7 stops the read with a failure; the first controller, read before it, is kept and the
    // third is never reached.
    EXPECT_FALSE(load("a:0\nb:3\n0\ndo work on:3\nnumber of keys:1\nkey 0:1 2 3 0\n\n"
                      "7\ndo work on:3\nnumber of keys:1\nkey 0:1 2 3 0\n\n"
                      "0\ndo work on:3\nnumber of keys:0\n\n"));
    ASSERT_EQ(mLibrary.count(), 1);
    EXPECT_EQ(mLibrary.getControllers()[0]->getKeyCount(), 1);
}

// A missing file fails with false and succeeds with true, and both leave the library as it was.
// Format 1 empties it. A huge announced count fails but keeps the one controller read, while -4
// leaves nothing. addController rejects 2 and accepts 1.
TEST_F(ControllerList, FormatMissingFileAndBinary)
{
    load("a:0\nb:1\n0\ndo work on:3\nnumber of keys:0\n\n");
    ASSERT_EQ(mLibrary.count(), 1);
    EXPECT_FALSE(mLibrary.loadControllerList(mDir.file("missing.txt"), false));
    EXPECT_EQ(mLibrary.count(), 1);
    EXPECT_TRUE(mLibrary.loadControllerList(mDir.file("missing.txt"), true));
    EXPECT_EQ(mLibrary.count(), 1);

    load("a:1\nb:1\n0\ndo work on:3\nnumber of keys:0\n\n");
    EXPECT_EQ(mLibrary.count(), 0);

    EXPECT_FALSE(load("a:0\nb:2000000000\n0\ndo work on:3\nnumber of keys:0\n\n"));
    EXPECT_EQ(mLibrary.count(), 1);
    load("a:0\nb:-4\n0\ndo work on:3\nnumber of keys:0\n\n");
    EXPECT_EQ(mLibrary.count(), 0);

    EXPECT_EQ(mLibrary.addController(2), nullptr);
    EXPECT_EQ(mLibrary.count(), 0);
    EXPECT_NE(mLibrary.addController(1), nullptr);
    EXPECT_EQ(mLibrary.count(), 1);
}

TEST_F(ControllerList, EveryCutOfTheSampleKeepsWhatWasReadBeforeIt)
{
    const std::string sample = readFile(sourcePath("math/data/cont.txt"));
    load(sample);
    // clone gives copies that outlive the reloads below, since each load replaces the library's
    // controllers.
    std::vector<std::unique_ptr<qvr::cBaseController>> full;
    for (const qvr::cBaseController* c : mLibrary.getControllers()) {
        full.push_back(c->clone());
    }

    // Cuts fall after every newline and at 200 offsets from a fixed-seed mt19937, so the run can
    // be repeated exactly.
    std::vector<size_t> cuts;
    for (size_t i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\n') {
            cuts.push_back(i + 1);
        }
    }
    std::mt19937 random(20261209);
    for (int i = 0; i < 200; ++i) {
        cuts.push_back(random() % sample.size());
    }
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        load(sample.substr(0, cut));
        // Whatever survives a cut must be a prefix of the full read: same types, no extra keys,
        // and equal values in every key but the last.
        ASSERT_LE(mLibrary.count(), 3);
        for (int32_t i = 0; i < mLibrary.count(); ++i) {
            const qvr::cBaseController* c = mLibrary.getControllers()[i];
            EXPECT_EQ(c->getType(), full[i]->getType());
            EXPECT_LE(c->getKeyCount(), full[i]->getKeyCount());
            // Every key but the last one read is complete (the cut may shorten its last number).
            for (int32_t k = 0; k + 1 < c->getKeyCount(); ++k) {
                const qvr::cControllerKey& got = *c->getKey(k);
                const qvr::cControllerKey& want = *full[i]->getKey(k);
                EXPECT_EQ(got.time, want.time);
                EXPECT_EQ(got.value.x, want.value.x);
                EXPECT_EQ(got.value.z, want.value.z);
                EXPECT_EQ(got.continuity, want.continuity);
            }
        }
    }
}

// A death test gives a fresh process, where the library is made on first use from
// Assets/Data/cont.txt in the scratch directory. The exit code is the count, 3, if both calls
// return the same instance, or 99 if not. _Exit skips static destructors.
TEST(ControllerLibrary, IsFilledFromTheWorkingDirectoryOnFirstUse)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the library is not made yet
    const std::string list = readFile(sourcePath("math/data/cont.txt"));
    EXPECT_EXIT(
        {
            cScratchDir dir(true);
            writeFile("Assets/Data/cont.txt", list);
            const int32_t count = qvr::getControllerLibrary().count();
            std::_Exit(&qvr::getControllerLibrary() == &qvr::getControllerLibrary() ? count : 99);
        },
        ::testing::ExitedWithCode(3), "");
}

// Each case exits with the count, 0, and the message on standard error is matched as a regex, so
// its parentheses are escaped.
TEST(ControllerLibrary, AMissingOrUnreadableListIsNamedOnStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The run goes on without controllers (status 0 here), but says why once.
    EXPECT_EXIT(
        {
            cScratchDir dir(true);
            std::_Exit(qvr::getControllerLibrary().count());
        },
        ::testing::ExitedWithCode(0),
        "Assets/Data/cont.txt: cannot be opened \\(No such file or directory\\); animated values keep");
    // A directory at the list's path and an empty file both give the cannot-be-read message.
    for (const char* kind : {"directory", "empty"}) {
        EXPECT_EXIT(
            {
                cScratchDir dir(true);
                if (std::string(kind) == "directory") {
                    std::filesystem::create_directories("Assets/Data/cont.txt");
                } else {
                    writeFile("Assets/Data/cont.txt", "");
                }
                std::_Exit(qvr::getControllerLibrary().count());
            },
            ::testing::ExitedWithCode(0), "Assets/Data/cont.txt: cannot be read as a controller list")
            << kind;
    }
}

// The header announces 5 or 2147483647 controllers but only one follows: the load fails, and the
// one read is kept and evaluates to x = 1 at 0. With a header of 1, the same text loads.
TEST_F(ControllerList, AnnouncingMoreControllersThanItHoldsFailsAndKeepsThem)
{
    const std::string one = "0\ndo work on:1\nnumber of keys:1\nkey 0:1 0 0 0\n\n";
    for (const char* count : {"5", "2147483647"}) {
        EXPECT_FALSE(load(std::string("fileformat:0\nnumber of controllers:") + count + "\n" + one)) << count;
        ASSERT_EQ(mLibrary.count(), 1) << count;
        EXPECT_EQ(mLibrary.getControllers()[0]->evaluate(0.0f).x, 1.0f);
    }
    EXPECT_TRUE(load("fileformat:0\nnumber of controllers:1\n" + one));
}
