// The number readers of the mesh files against the stream's own extraction.
#include "core/textUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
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
