// The frame sinks: PNG files, the ffmpeg pipe, the single frame and the contact sheet.
#include "capture/frameSinks.h"

#include "capture/backgroundSink.h"

#include "resources/pngWriter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace capture {

namespace {

// Each kept frame becomes its own PNG file, numbered in the order take receives them, starting at
// 0.
class cPngFramesSink : public cFrameSink {
public:
    explicit cPngFramesSink(std::string dir) : mDir(std::move(dir)) {}
    bool take(const cFrame& frame) override
    {
        char name[32];
        // The third frame is written as "/frame_00002.png". The number is padded to five digits,
        // and past 99999 the name simply grows longer.
        std::snprintf(name, sizeof name, "/frame_%05d.png", mNext++);
        // Three channels, matching the RGB readback. Fast compression is used here because every
        // frame is written; the single-frame sink keeps the default.
        return qvr::writePngFile(mDir + name, frame.width, frame.height, 3, frame.rgb.data(), qvr::kPngFast);
    }
    bool finish() override { return true; }

private:
    std::string mDir;
    int32_t mNext = 0;
};

class cSinglePngSink : public cFrameSink {
public:
    explicit cSinglePngSink(std::string path) : mPath(std::move(path)) {}
    bool take(const cFrame& frame) override
    {
        // Default compression, since only one file is written.
        return qvr::writePngFile(mPath, frame.width, frame.height, 3, frame.rgb.data());
    }
    bool finish() override { return true; }

private:
    std::string mPath;
};

// The encoder's threads: the cores beyond the two the renderer keeps busy (on a software
// rasteriser its own thread and llvmpipe's), at least one. On two cores one encoder thread made
// the tube tree's 15 s take 68 s instead of 72-77 s, and the ice tree's no longer.
int32_t encoderThreads()
{
    // hardware_concurrency returns 0 when the count is unknown; max then gives 1. With 8 cores the
    // result is 6, and with 2 cores it is 1.
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::max(1, cores - 2);
}

// Raw RGB frames into ffmpeg, which encodes H.264 into a temporary file beside the final one and
// muxes the music from the capture's start; the file gets its name only when ffmpeg succeeded.
class cVideoSink : public cFrameSink {
public:
    cVideoSink(const cCaptureOptions& options, int32_t width, int32_t height)
        : mFinal(options.output), mTemporary(options.output + ".partial")
    {
        // The path is relative, so it is looked up in the working directory, which main has
        // already changed to the run directory.
        const bool music = std::filesystem::exists("tideglass.mp3");
        if (!music) {
            std::fprintf(stderr, "quorvane-capture: no tideglass.mp3 in the run directory; the video has no sound\n");
        }
        char offset[32];
        // A fromMs of 95000 gives "95.000". Placed before the music's input, -ss seeks the song so
        // that it starts with the first captured frame.
        std::snprintf(offset, sizeof offset, "%.3f", options.fromMs / 1000.0);
        // Frames arrive on standard input ("-i -") as rgb24. The size and rate here must match
        // what take writes: width × height × 3 bytes per frame.
        std::string command = "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
                              std::to_string(width) + "x" + std::to_string(height) + " -framerate " +
                              std::to_string(options.fps) + " -i -";
        if (music) {
            command += std::string(" -ss ") + offset + " -i tideglass.mp3 -map 0:v -map 1:a -c:a aac -b:a 192k";
        }
        // -f mp4 names the format, because the ".partial" suffix does not. -shortest ends the file
        // at the shorter stream, so the music stops with the last frame. The path is single-quoted
        // for the shell that popen runs.
        command += " -c:v libx264 -threads " + std::to_string(encoderThreads()) +
                   " -preset veryfast -crf 18 -pix_fmt yuv420p -shortest -movflags +faststart -f mp4 '" + mTemporary +
                   "'";
        // If popen fails, mPipe stays null, and take and finish then return false.
        mPipe = popen(command.c_str(), "w");
    }
    // Destruction always aborts. After a successful finish the pipe is already null and the
    // temporary has been renamed, so the remove only sets an ignored error code.
    ~cVideoSink() override { abort(); }
    bool take(const cFrame& frame) override
    {
        // A short write counts as failure. Because main ignores SIGPIPE, an ffmpeg that has exited
        // makes fwrite fail here instead of ending the process.
        return mPipe && std::fwrite(frame.rgb.data(), 1, frame.rgb.size(), mPipe) == frame.rgb.size();
    }
    bool finish() override
    {
        if (!mPipe) {
            return false;
        }
        // pclose waits for ffmpeg to exit and returns its status; only 0 counts as success.
        const int status = pclose(mPipe);
        mPipe = nullptr;
        std::error_code error;
        if (status == 0) {
            std::filesystem::rename(mTemporary, mFinal, error);
        }
        // On failure the partial file is removed, so nothing is left under either name.
        if (status != 0 || error) {
            std::filesystem::remove(mTemporary, error);
            return false;
        }
        return true;
    }
    void abort() override
    {
        // Closing the pipe ends ffmpeg's input. The partial file is deleted whether or not the
        // pipe was open.
        if (mPipe) {
            pclose(mPipe);
            mPipe = nullptr;
        }
        std::error_code ignored;
        std::filesystem::remove(mTemporary, ignored);
    }

private:
    std::string mFinal;
    std::string mTemporary;
    FILE* mPipe = nullptr;
};

// Glyphs 3 wide and 5 high for the labels: digits, ':' and '.'; a bit per pixel, rows top first.
uint16_t glyphBits(char c)
{
    static const std::array<uint16_t, 10> digits = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                                    0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    // Bit 14 is the top-left glyph pixel and bit 0 the bottom-right, read row by row; bit 15 is
    // unused.
    if (c >= '0' && c <= '9') {
        return digits[static_cast<size_t>(c - '0')];
    }
    // Any character not covered here gets 0, which draws as a blank cell.
    return c == ':' ? 0x0410 : c == '.' ? 0x0002 : 0;
}

// Every thumbnail stays in memory until finish, which writes the whole sheet in one file.
class cSheetSink : public cFrameSink {
public:
    static constexpr int32_t kThumbWidth = 200;
    static constexpr int32_t kThumbHeight = 150;
    static constexpr int32_t kColumns = 5;
    static constexpr int32_t kGap = 4;

    explicit cSheetSink(std::string path) : mPath(std::move(path)) {}
    bool take(const cFrame& frame) override
    {
        // Each thumbnail is 200 × 150 × 3 = 90000 bytes.
        mThumbs.push_back(shrink(frame));
        label(mThumbs.back(), formatDemoTime(frame.demoMs));
        return true;
    }
    bool finish() override
    {
        if (mThumbs.empty()) {
            // A sheet with no frames fails, so render reports that the output could not be
            // completed.
            return false;
        }
        const int32_t count = static_cast<int32_t>(mThumbs.size());
        // With 12 thumbnails there are 5 columns and 3 rows, giving a sheet of 5·204+4 = 1024 by
        // 3·154+4 = 466 pixels. With fewer than five thumbnails, the sheet is only as wide as
        // their count.
        const int32_t columns = count < kColumns ? count : kColumns;
        const int32_t rows = (count + kColumns - 1) / kColumns;
        const int32_t width = columns * (kThumbWidth + kGap) + kGap;
        const int32_t height = rows * (kThumbHeight + kGap) + kGap;
        // Every channel starts at 24, and that grey shows in the gaps and in the empty cells of
        // the last row.
        std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 3, 24);
        for (int32_t i = 0; i < count; ++i) {
            // Thumbnail i sits in column i % 5 and row i / 5.
            const int32_t x0 = kGap + (i % kColumns) * (kThumbWidth + kGap);
            const int32_t y0 = kGap + (i / kColumns) * (kThumbHeight + kGap);
            for (int32_t y = 0; y < kThumbHeight; ++y) {
                const uint8_t* src = &mThumbs[static_cast<size_t>(i)][static_cast<size_t>(y * kThumbWidth * 3)];
                std::copy(src, src + kThumbWidth * 3, &sheet[static_cast<size_t>(((y0 + y) * width + x0) * 3)]);
            }
        }
        return qvr::writePngFile(mPath, width, height, 3, sheet.data());
    }

private:
    // Box-filtered down to the thumbnail size.
    static std::vector<uint8_t> shrink(const cFrame& frame)
    {
        std::vector<uint8_t> thumb(static_cast<size_t>(kThumbWidth) * kThumbHeight * 3);
        for (int32_t y = 0; y < kThumbHeight; ++y) {
            for (int32_t x = 0; x < kThumbWidth; ++x) {
                // Each thumbnail pixel averages its box of source pixels. An 800 × 600 frame gives
                // 4 × 4 boxes (sx0 = 4x, sx1 = 4x+4), and at scale 2 the boxes are 8 × 8. A frame
                // smaller than the thumbnail can produce an empty box, which gives n = 0 and a
                // black pixel.
                const int32_t sx0 = x * frame.width / kThumbWidth, sx1 = (x + 1) * frame.width / kThumbWidth;
                const int32_t sy0 = y * frame.height / kThumbHeight, sy1 = (y + 1) * frame.height / kThumbHeight;
                for (int32_t c = 0; c < 3; ++c) {
                    int32_t sum = 0;
                    for (int32_t sy = sy0; sy < sy1; ++sy) {
                        for (int32_t sx = sx0; sx < sx1; ++sx) {
                            sum += frame.rgb[static_cast<size_t>((sy * frame.width + sx) * 3 + c)];
                        }
                    }
                    const int32_t n = (sx1 - sx0) * (sy1 - sy0);
                    thumb[static_cast<size_t>((y * kThumbWidth + x) * 3 + c)] = static_cast<uint8_t>(n ? sum / n : 0);
                }
            }
        }
        return thumb;
    }

    // The text in white 2 x 2 pixels per glyph pixel on a black band at the bottom left.
    static void label(std::vector<uint8_t>& thumb, const std::string& text)
    {
        const int32_t bandHeight = 14;
        // Each character takes 8 pixels, plus 4 for the margins, so "1:05.3" gets a band 52 pixels
        // wide; the loop clips it to the thumbnail's width.
        const int32_t bandWidth = static_cast<int32_t>(text.size()) * 8 + 4;
        // The band is 14 rows high: a 2-row margin, the 10 rows of a doubled glyph, and 2 rows to
        // spare.
        for (int32_t y = kThumbHeight - bandHeight; y < kThumbHeight; ++y) {
            for (int32_t x = 0; x < bandWidth && x < kThumbWidth; ++x) {
                for (int32_t c = 0; c < 3; ++c) {
                    thumb[static_cast<size_t>((y * kThumbWidth + x) * 3 + c)] = 0;
                }
            }
        }
        for (size_t i = 0; i < text.size(); ++i) {
            const uint16_t bits = glyphBits(text[i]);
            for (int32_t gy = 0; gy < 5; ++gy) {
                for (int32_t gx = 0; gx < 3; ++gx) {
                    // This matches glyphBits: glyph pixel (gx, gy) is bit 14 − (3·gy + gx).
                    if (!(bits & (1u << (14 - (gy * 3 + gx))))) {
                        continue;
                    }
                    for (int32_t p = 0; p < 4; ++p) {
                        // Each glyph pixel becomes a 2 × 2 block, with p selecting the block's
                        // corner. Character i starts at x = 2 + 8i: 6 pixels of glyph followed by
                        // a 2-pixel gap.
                        const int32_t x = 2 + static_cast<int32_t>(i) * 8 + gx * 2 + p % 2;
                        const int32_t y = kThumbHeight - bandHeight + 2 + gy * 2 + p / 2;
                        for (int32_t c = 0; c < 3; ++c) {
                            thumb[static_cast<size_t>((y * kThumbWidth + x) * 3 + c)] = 255;
                        }
                    }
                }
            }
        }
    }

    std::string mPath;
    std::vector<std::vector<uint8_t>> mThumbs;
};

} // namespace

std::string formatDemoTime(int32_t demoMs)
{
    char text[16];
    // Minutes, zero-padded seconds and tenths: 65432 ms gives "1:05.4".
    std::snprintf(text, sizeof text, "%d:%02d.%d", demoMs / 60000, demoMs / 1000 % 60, demoMs / 100 % 10);
    return text;
}

std::unique_ptr<cFrameSink> makeFrameSink(const cCaptureOptions& options, int32_t width, int32_t height)
{
    // The benchmark and kNone get no sink; callers check run.sink before using it.
    switch (options.mode) {
    // Frames and video store every frame: compressed or written on a thread of their own while
    // the next one is drawn.
    case eMode::kFrames:
        return std::make_unique<cBackgroundSink>(std::make_unique<cPngFramesSink>(options.output));
    case eMode::kVideo:
        return std::make_unique<cBackgroundSink>(std::make_unique<cVideoSink>(options, width, height));
    case eMode::kSingle:
        return std::make_unique<cSinglePngSink>(options.output);
    case eMode::kSheet:
        return std::make_unique<cSheetSink>(options.output);
    default:
        return nullptr;
    }
}

} // namespace capture
