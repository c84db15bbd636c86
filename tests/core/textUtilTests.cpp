// The number readers of the mesh files against the stream's own extraction.
#include "core/textUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each text read by ours and by the stream: result, state bits, value and what is left agree.
template <typename T, typename Reader>
void expectReadAsTheStream(const std::vector<const char*>& cases, Reader read)
{
    for (const char* text : cases) {
        std::istringstream ours(text), theirs(text);
        T a = 42, b = 42;
        const bool done = read(ours, a);
        theirs >> b;
        EXPECT_EQ(done, !theirs.fail()) << '"' << text << '"';
        EXPECT_EQ(ours.fail(), theirs.fail()) << '"' << text << '"';
        EXPECT_EQ(ours.eof(), theirs.eof()) << '"' << text << '"';
        EXPECT_EQ(a, b) << '"' << text << '"';
        ours.clear();
        theirs.clear();
        EXPECT_EQ(ours.tellg(), theirs.tellg()) << '"' << text << '"';
    }
}

} // namespace

TEST(TextUtil, FloatsReadAsTheStreamReadsThem)
{
    // Numbers as the content writes them, with their neighbours, and the malformed cases the
    // stream refuses.
    expectReadAsTheStream<float>(
        {"1", "  -2.5 7", "\n\t+3.25e2x", "1.", ".5", "-.5e-3 ", "6.02E23", "1e", "1e+", "--5", "-", "+",
         ".", "abc", "", "   ", "0x1p3", "1.5.2", "2e3e4", "1-2", "3.4028235e38", "-0", "1.17549435e-38",
         "123456789012345678", "7\r\n8"},
        [](std::istream& in, float& v) { return qvr::readFloat(in, v); });
    // A run of numbers reads to the same values.
    std::istringstream ours("0.1 0.2 0.3\r\n-190.25 3e-7 1e10"), theirs("0.1 0.2 0.3\r\n-190.25 3e-7 1e10");
    for (int i = 0; i < 6; ++i) {
        float a = 0, b = 0;
        ASSERT_TRUE(qvr::readFloat(ours, a));
        ASSERT_TRUE(theirs >> b);
        EXPECT_EQ(a, b) << i;
    }
}

TEST(TextUtil, IndicesReadAsTheStreamReadsThem)
{
    expectReadAsTheStream<uint32_t>({"0", " 17 4", "\r\n4294967295", "4294967296", "99999999999999999999999999",
                                     "-1", "+5", "12a", "a", "", "  ", "007", "3\r\n"},
                                    [](std::istream& in, uint32_t& v) { return qvr::readIndex(in, v); });
}

// The C library's route to a float gives what from_chars gives, on the texts the readers meet and
// on those they refuse: a C++ library without a floating-point from_chars reads the same files.
TEST(TextUtil, TheTwoRoutesToAFloatAgreeOnEveryText)
{
    std::vector<std::string> texts = {"0", "-0", "1", "-1", "0.5", ".5", "-.5", "5.", "1e5", "1E5", "1e+5", "1e-5",
                                      "1.5e-7", "3.4028235e38", "3.5e38", "1e39", "-1e39", "1e-38", "1e-40",
                                      "1e-45", "1e-46", "1e-50", "0.000000000000000000000000000000000000000001",
                                      "123456789012345678901234567890", "16777217", "0.1", "2.5e-1",
                                      ".", "-", "e5", "1e", "1e+", "1.2.3", "--1", "1-", "", "+1", " 1", "inf",
                                      "nan", "0x10", "1e5.5", std::string(300, '1') + "e-290", std::string(300, '9')};
    std::mt19937 random(11);
    std::uniform_int_distribution<uint32_t> bits;
    char text[64];
    for (int32_t k = 0; k < 20000; ++k) {
        uint32_t b = bits(random);
        float f = 0.0f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) {
            continue;
        }
        std::snprintf(text, sizeof text, k % 3 == 0 ? "%.9g" : k % 3 == 1 ? "%.6e" : "%.3f", static_cast<double>(f));
        texts.push_back(text);
    }
    size_t read = 0;
    for (const std::string& t : texts) {
        float viaFromChars = 7.0f;
        float viaStrtof = 7.0f;
        const bool a = qvr::parseDecimalFloat(t.data(), t.data() + t.size(), viaFromChars);
        const bool b = qvr::parseDecimalFloatPortable(t.data(), t.data() + t.size(), viaStrtof);
        ASSERT_EQ(a, b) << "\"" << t << "\"";
        if (a) {
            ASSERT_EQ(std::memcmp(&viaFromChars, &viaStrtof, sizeof(float)), 0) << t;
            ++read;
        } else {
            EXPECT_EQ(viaStrtof, 7.0f) << "a refused text leaves the value";
        }
    }
    EXPECT_GT(read, 19000u);
}
