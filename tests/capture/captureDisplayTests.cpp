// Frames captured from the real renderer: what the show puts on screen at chosen moments, that a
// frame captures the same twice, and the benchmark's report. Short ranges only.
#include "resources/cPngLoader.h"
#include "tests/support/childProcess.h"
#include "tests/support/lookCheck.h"
#include "tests/support/testSupport.h"
#include "tests/support/xSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include <signal.h>

namespace {

using qvr::test::cScratchDir;

// Runs the capture tool on the generated run directory; returns its exit status.
int capture(const cScratchDir& scratch, const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"--run-dir", QVR_RUN_DIR};
    all.insert(all.end(), args.begin(), args.end());
    qvr::test::cChildProcess tool({QVR_CAPTURE_BIN, "", {}, true, scratch.file("out"), scratch.file("err"), all});
    return tool.wait(std::chrono::seconds(120));
}

struct cRgbFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

cRgbFrame frameAt(const cScratchDir& scratch, int32_t ms, bool hud = false, bool es = false)
{
    const std::string path =
        scratch.file("at" + std::to_string(ms) + (hud ? "hud" : "") + (es ? "es" : "") + ".png");
    std::vector<std::string> args = {"--at", std::to_string(ms), "-o", path};
    if (hud) {
        args.push_back("--hud");
    }
    if (es) {
        args.insert(args.end(), {"--gl", "es3"});
    }
    EXPECT_EQ(capture(scratch, args), 0) << qvr::test::readFile(scratch.file("err"));
    cRgbFrame image;
    qvr::cPngLoader loader;
    const qvr::cImage loaded = loader.load(path);
    image.width = loaded.width;
    image.height = loaded.height;
    const int32_t channels = loaded.bytesPerPixel;
    for (int32_t i = 0; i < loaded.width * loaded.height; ++i) {
        for (int32_t c = 0; c < 3; ++c) {
            image.rgb.push_back(loaded.pixels[static_cast<size_t>(i * channels + c)]);
        }
    }
    return image;
}

// Standard deviation of the brightness, 0..255.
double spread(const cRgbFrame& image)
{
    double sum = 0.0, squares = 0.0;
    const size_t n = image.rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
        const double v = (image.rgb[3 * i] + image.rgb[3 * i + 1] + image.rgb[3 * i + 2]) / 3.0;
        sum += v;
        squares += v * v;
    }
    const double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, squares / static_cast<double>(n) - mean * mean));
}

// Share of pixels whose channels differ by more than 16 between two frames.
double difference(const cRgbFrame& a, const cRgbFrame& b)
{
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > 16) {
                ++differing;
                break;
            }
        }
    }
    return static_cast<double>(differing) / static_cast<double>(a.rgb.size() / 3);
}

} // namespace

TEST(Capture, FramesShowWhatTheScheduleSays)
{
    cScratchDir scratch;
    const cRgbFrame fadeCut = frameAt(scratch, 7800);
    ASSERT_EQ(fadeCut.width, 800);
    ASSERT_EQ(fadeCut.height, 600);
    EXPECT_LT(spread(fadeCut), 6.0);  // the fade colour covers the picture
    const cRgbFrame sculptureFade = frameAt(scratch, 54300);
    EXPECT_LT(spread(sculptureFade), 6.0);
    EXPECT_LT(difference(fadeCut, sculptureFade), 0.01);  // the same colour

    const cRgbFrame title = frameAt(scratch, 1000);
    const cRgbFrame street = frameAt(scratch, 20000);
    EXPECT_GT(difference(title, street), 0.05);  // the title is gone by then
    const cRgbFrame sculpture = frameAt(scratch, 45000);
    const cRgbFrame ice = frameAt(scratch, 95000);
    const cRgbFrame closing = frameAt(scratch, 175000);
    for (const cRgbFrame* other : {&street, &sculpture, &ice, &closing}) {
        EXPECT_GT(difference(title, *other), 0.02);
    }
    EXPECT_GT(difference(sculpture, ice), 0.02);
    EXPECT_GT(difference(ice, closing), 0.02);

    // The same moment captured again is the same, pixel for pixel.
    const cRgbFrame again = frameAt(scratch, 20000);
    EXPECT_EQ(again.rgb, street.rgb);
}

// Pixels of a frame (rows top first) inside a box, as a sub-frame.
cRgbFrame crop(const cRgbFrame& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    cRgbFrame part;
    part.width = x1 - x0;
    part.height = y1 - y0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            for (int32_t c = 0; c < 3; ++c) {
                part.rgb.push_back(image.rgb[static_cast<size_t>((y * image.width + x) * 3 + c)]);
            }
        }
    }
    return part;
}

TEST(Capture, HudShowsTimeSceneCostAndProgressOverTheFrame)
{
    cScratchDir scratch;
    const cRgbFrame plain = frameAt(scratch, 45000);
    const cRgbFrame hud = frameAt(scratch, 45000, true);
    // Above the band the picture is untouched; the band along the bottom carries the text.
    EXPECT_LT(difference(crop(plain, 0, 0, 800, 560), crop(hud, 0, 0, 800, 560)), 0.001);
    const cRgbFrame band = crop(hud, 0, 572, 800, 594);
    EXPECT_GT(spread(band), 12.0);  // text on the dark band, not a flat strip
    EXPECT_GT(spread(crop(hud, 8, 572, 70, 594)), 20.0);      // the time
    EXPECT_GT(spread(crop(hud, 92, 572, 200, 594)), 20.0);    // the scene's name
    EXPECT_GT(spread(crop(hud, 636, 572, 790, 594)), 20.0);   // the frame cost
    // The progress bar: lantern up to 45 / 184 of the width, the dark track after it.
    const cRgbFrame bar = crop(hud, 0, 597, 800, 598);
    const auto red = [&](int32_t x) { return bar.rgb[static_cast<size_t>(x * 3)]; };
    EXPECT_GT(red(150), 200);
    EXPECT_GT(red(190), 200);
    EXPECT_LT(red(200), 60);
    EXPECT_LT(red(700), 60);
    // Another moment writes other text: a later time and another scene.
    const cRgbFrame later = frameAt(scratch, 95000, true);
    EXPECT_GT(difference(crop(hud, 0, 572, 400, 594), crop(later, 0, 572, 400, 594)), 0.01);

    // On an OpenGL ES context (text from buffers, no display lists) the band holds the same time,
    // scene and bar; only the frame cost may read otherwise.
    const cRgbFrame es = frameAt(scratch, 45000, true, true);
    EXPECT_LT(difference(crop(hud, 0, 560, 400, 600), crop(es, 0, 560, 400, 600)), 0.001);
    EXPECT_LT(difference(crop(hud, 0, 596, 800, 600), crop(es, 0, 596, 800, 600)), 0.001);
    EXPECT_GT(spread(crop(es, 636, 572, 790, 594)), 20.0);
}

TEST(Capture, FramesAndBenchmarkCoverTheirRange)
{
    cScratchDir scratch;
    ASSERT_EQ(capture(scratch, {"--frames", scratch.file("frames"), "--from", "9000", "--to", "10000"}), 0)
        << qvr::test::readFile(scratch.file("err"));
    size_t frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.file("frames"))) {
        frames += entry.path().extension() == ".png";
    }
    EXPECT_EQ(frames, 30u);
    EXPECT_TRUE(std::filesystem::exists(scratch.file("frames/frame_00029.png")));

    ASSERT_EQ(capture(scratch, {"--benchmark", "--from", "37000", "--to", "41000", "--json", scratch.file("b.json")}), 0)
        << qvr::test::readFile(scratch.file("err"));
    const std::string table = qvr::test::readFile(scratch.file("out"));
    EXPECT_NE(table.find("\n0 ms "), std::string::npos) << table;
    EXPECT_NE(table.find("\n39000 ms "), std::string::npos) << table;
    EXPECT_NE(table.find("start-up"), std::string::npos) << table;
    const std::string json = qvr::test::readFile(scratch.file("b.json"));
    EXPECT_NE(json.find("\"fromMs\": 39000, \"frames\": 60"), std::string::npos) << json;
    EXPECT_NE(json.find("\"toMs\": 41000"), std::string::npos) << json;
    EXPECT_EQ(std::count(json.begin(), json.end(), '{'), std::count(json.begin(), json.end(), '}'));

    ASSERT_EQ(capture(scratch, {"--benchmark", "--to", "10000", "--json", scratch.file("all.json")}), 0);
    const std::string whole = qvr::test::readFile(scratch.file("all.json"));
    EXPECT_NE(whole.find("\"total\": {\"frames\": 300,"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\"toMs\": 10000"), std::string::npos) << whole;
}

TEST(Capture, VideoHasPictureAndSoundAndNoPartialFileRemains)
{
    cScratchDir scratch;
    const std::string video = scratch.file("show.mp4");
    ASSERT_EQ(capture(scratch, {"--video", video, "--from", "38000", "--to", "40000"}), 0)
        << qvr::test::readFile(scratch.file("err"));
    ASSERT_TRUE(std::filesystem::exists(video));
    EXPECT_FALSE(std::filesystem::exists(video + ".partial"));
    EXPECT_EQ(std::system(("ffprobe -v error -show_entries stream=codec_type,codec_name,width,height,pix_fmt "
                 "-show_entries format=duration -of default=nw=1 '" + video + "' > '" + scratch.file("probe") + "'")
                    .c_str()), 0);
    const std::string probe = qvr::test::readFile(scratch.file("probe"));
    EXPECT_NE(probe.find("codec_name=h264"), std::string::npos) << probe;
    EXPECT_NE(probe.find("pix_fmt=yuv420p"), std::string::npos) << probe;
    EXPECT_NE(probe.find("codec_type=audio"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=800"), std::string::npos) << probe;
    const size_t at = probe.find("duration=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NEAR(std::atof(probe.c_str() + at + 9), 2.0, 0.1);
}

TEST(Capture, AnInterruptedVideoLeavesNoFile)
{
    cScratchDir scratch;
    const std::string video = scratch.file("show.mp4");
    qvr::test::cChildProcess tool({QVR_CAPTURE_BIN, "", {}, true, scratch.file("out"), scratch.file("err"),
                                   {"--run-dir", QVR_RUN_DIR, "--video", video}});
    // Wait until encoding is under way, then interrupt.
    for (int i = 0; i < 200 && !std::filesystem::exists(video + ".partial"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(video + ".partial"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    tool.sendSignal(SIGINT);
    EXPECT_EQ(tool.wait(std::chrono::seconds(30)), 2);
    EXPECT_NE(qvr::test::readFile(scratch.file("err")).find("interrupted"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(video));
    EXPECT_FALSE(std::filesystem::exists(video + ".partial"));
}

TEST(Look, EveryGuardedMomentLooksAsItsReference)
{
    // The frames kept in tests/look/ against what the capture tool renders now; the program
    // prints every frame, worst first, and leaves the new frames and a review picture of any
    // difference in the build tree's look/ folder.
    const std::string command = std::string("'") + QVR_LOOK_CHECK_BIN + "' --capture '" + QVR_CAPTURE_BIN +
                                "' --run-dir '" + QVR_RUN_DIR + "' --reference '" + QVR_TEST_SOURCE_DIR +
                                "/look' --out '" + QVR_LOOK_OUT_DIR + "' 2>&1; echo \"status $?\"";
    const std::string out = qvr::test::shell(command);
    std::printf("%s\n", out.c_str());
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), "status 0") << out;
}

// The same check on an OpenGL ES 3.0 context, against the same references (the same llvmpipe
// draws both), with the PSNR of every moment beside the desktop context's frames of the check
// above when they are there.
TEST(Look, EveryGuardedMomentLooksAsItsReferenceOnOpenGlEs3)
{
    const std::string command = std::string("'") + QVR_LOOK_CHECK_BIN + "' --gl es3 --capture '" + QVR_CAPTURE_BIN +
                                "' --run-dir '" + QVR_RUN_DIR + "' --reference '" + QVR_TEST_SOURCE_DIR +
                                "/look' --out '" + QVR_LOOK_OUT_DIR + "-es3' --beside '" + QVR_LOOK_OUT_DIR +
                                "' 2>&1; echo \"status $?\"";
    const std::string out = qvr::test::shell(command);
    std::printf("%s\n", out.c_str());
    EXPECT_EQ(out.substr(out.rfind('\n') + 1), "status 0") << out;
}

// The look check's moments captured with the culling on and with QVR_CULLING=off: the same frame
// to the byte, every pixel of the full 800 x 600.
TEST(Look, TheGuardedMomentsAreTheSameToTheByteWithoutCulling)
{
    std::string error;
    const std::vector<qvr::test::cLookMoment> moments =
        qvr::test::readLookMoments(std::string(QVR_TEST_SOURCE_DIR) + "/look/moments.txt", error);
    ASSERT_EQ(moments.size(), 16u) << error;
    cScratchDir scratch;
    const auto frame = [&](int32_t ms, const char* culling) {
        const std::string path = scratch.file(std::to_string(ms) + "-" + culling + ".png");
        qvr::test::cChildProcess tool({QVR_CAPTURE_BIN, "", {{"QVR_CULLING", culling}}, true, scratch.file("out"),
                                       scratch.file("err"),
                                       {"--run-dir", QVR_RUN_DIR, "--at", std::to_string(ms), "-o", path}});
        EXPECT_EQ(tool.wait(std::chrono::seconds(120)), 0) << qvr::test::readFile(scratch.file("err"));
        return qvr::test::readRgbPng(path);
    };
    size_t identical = 0;
    for (const qvr::test::cLookMoment& moment : moments) {
        const qvr::test::cRgbImage on = frame(moment.ms, "on");
        const qvr::test::cRgbImage off = frame(moment.ms, "off");
        ASSERT_EQ(on.width, 800);
        ASSERT_EQ(on.height, 600);
        size_t differing = 0;
        for (size_t i = 0; i < on.rgb.size() && on.rgb.size() == off.rgb.size(); ++i) {
            differing += on.rgb[i] != off.rgb[i];
        }
        const bool same = on.rgb == off.rgb;
        identical += same;
        std::printf("%7d ms  %-38s %s\n", moment.ms, moment.what.c_str(),
                    same ? "identical" : ("DIFFERENT: " + std::to_string(differing) + " bytes").c_str());
        std::fflush(stdout);  // before the next child inherits the buffer
        EXPECT_TRUE(same) << moment.ms << " ms: " << differing << " bytes differ";
    }
    std::printf("%zu of %zu moments identical with the culling on and off\n", identical, moments.size());
}

// QVR_CULLING=off reaches the renderer of a program: the profile's heaviest nodes hand the driver
// every triangle they ask for and its frame leaves nothing out; with the culling on some of them
// hand it fewer, and slivers are left out (llvmpipe) unless the renderer counts as a GPU's.
TEST(Capture, TheCullingSwitchReachesTheRenderer)
{
    cScratchDir scratch;
    long long slivers = -1;
    const auto leftOut = [&](const char* culling, const char* rasteriser = "") {
        qvr::test::cChildProcess tool({QVR_CAPTURE_BIN, "", {{"QVR_CULLING", culling}, {"QVR_RASTERISER", rasteriser}},
                                       true, scratch.file("out"), scratch.file("err"),
                                       {"--run-dir", QVR_RUN_DIR, "--benchmark", "--profile", "--from", "38000",
                                        "--to", "38100"}});
        EXPECT_EQ(tool.wait(std::chrono::seconds(120)), 0) << qvr::test::readFile(scratch.file("err"));
        // Rows under "heaviest nodes": label, ms, vertices, triangles, drawn, fragments.
        std::istringstream report(qvr::test::readFile(scratch.file("out")));
        std::string line;
        int32_t rows = 0;
        int32_t fewer = 0;
        bool inTable = false;
        while (std::getline(report, line)) {
            if (line.find("heaviest nodes") != std::string::npos) {
                inTable = true;
                continue;
            }
            std::istringstream fields(line);
            std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
            // The frame's row of the draws per view: calls, triangles, outside, slivers.
            if (words.size() == 5 && words[0] == "frame") {
                slivers = std::atoll(words[4].c_str());
            }
            if (!inTable || words.size() < 7 || words[words.size() - 5].find('.') == std::string::npos) {
                inTable = inTable && !line.empty();
                continue;
            }
            const long long triangles = std::atoll(words[words.size() - 3].c_str());
            const long long drawn = std::atoll(words[words.size() - 2].c_str());
            ++rows;
            fewer += drawn >= 0 && drawn < triangles;
        }
        EXPECT_GT(rows, 5) << culling;
        return fewer;
    };
    EXPECT_EQ(leftOut("off"), 0);
    EXPECT_EQ(slivers, 0);
    EXPECT_GT(leftOut("on"), 0);
    EXPECT_GT(slivers, 0);
    EXPECT_GT(leftOut("on", "gpu"), 0) << "the runs outside the view still go";
    EXPECT_EQ(slivers, 0);
}
