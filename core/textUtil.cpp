// Line reading for the engine's text files.
#include "core/textUtil.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qvr {

void stripCarriageReturn(std::string& text)
{
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
}

bool readLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line)) {
        return false;
    }
    stripCarriageReturn(line);
    return true;
}

void skipLineEnd(std::istream& in)
{
    // Peeking at or after the end would mark the stream failed.
    if (!in.good()) {
        return;
    }
    int next = in.peek();
    while (next == ' ' || next == '\t') {
        in.get();
        next = in.peek();
    }
    if (next == '\r') {
        in.get();
        next = in.peek();
    }
    if (next == '\n') {
        in.get();
    }
}

bool readLabeledName(std::istream& in, std::string& target)
{
    skipLabel(in);
    std::string name;
    if (readLine(in, name)) {
        target = name;
    }
    return in.good();
}

namespace {

// What the stream's sentry does before a number: fail a stream that is not good, skip
// whitespace, and mark the end (eof and fail) when only whitespace was left. The next character,
// or eof.
int skipSpace(std::istream& in)
{
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return std::char_traits<char>::eof();
    }
    std::streambuf* buffer = in.rdbuf();
    int next = buffer->sgetc();
    while (next == ' ' || next == '\n' || next == '\t' || next == '\r' || next == '\v' || next == '\f') {
        next = buffer->snextc();
    }
    if (next == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
    }
    return next;
}

} // namespace

bool readIndex(std::istream& in, uint32_t& value)
{
    const int first = skipSpace(in);
    if (first == std::char_traits<char>::eof()) {
        return false;
    }
    if (first < '0' || first > '9') {
        // Signs and anything else exactly as the stream takes them.
        return static_cast<bool>(in >> value);
    }
    std::streambuf* buffer = in.rdbuf();
    char text[24];
    size_t length = 0;
    int next = first;
    bool tooLong = false;
    while (next >= '0' && next <= '9') {
        if (length < sizeof text) {
            text[length++] = static_cast<char>(next);
        } else {
            tooLong = true;
        }
        next = buffer->snextc();
    }
    if (next == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
    }
    uint32_t parsed = 0;
    const auto [end, error] = std::from_chars(text, text + length, parsed);
    if (tooLong || error != std::errc() || end != text + length) {
        value = std::numeric_limits<uint32_t>::max();
        in.setstate(std::ios::failbit);
        return false;
    }
    value = parsed;
    return true;
}

namespace {

// Only decimal text: both routes read more ("inf", "nan"; strtof also "0x1p3", leading blanks and
// a plus sign), which no file of ours holds.
bool decimalText(const char* first, const char* last)
{
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '-' || *first == '.')) {
        return false;
    }
    for (const char* c = first; c != last; ++c) {
        const bool allowed = (*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' || *c == '+' || *c == '-';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// strtof on decimal text, out of range as from_chars has it.
bool strtofText(const char* first, const char* last, float& value)
{
    const std::string text(first, last);  // strtof wants the end marked; most numbers fit in place
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // Out of range: too large, or too small for even the smallest subnormal float (which strtof
    // also flags, but which is a value).
    if (end != text.c_str() + text.size() || (errno == ERANGE && (parsed == 0.0f || std::isinf(parsed)))) {
        return false;
    }
    value = parsed;
    return true;
}

// Decimal text to a float by the C++ library where it can, else by strtof.
bool convertDecimal(const char* first, const char* last, float& value)
{
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && _GLIBCXX_RELEASE >= 11)
    float parsed = 0.0f;
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last) {
        return false;
    }
    value = parsed;
    return true;
#else
    return strtofText(first, last, value);
#endif
}

} // namespace

bool parseDecimalFloatPortable(const char* first, const char* last, float& value)
{
    return decimalText(first, last) && strtofText(first, last, value);
}

bool parseDecimalFloat(const char* first, const char* last, float& value)
{
    return decimalText(first, last) && convertDecimal(first, last, value);
}

bool readFloat(std::istream& in, float& value)
{
    if (skipSpace(in) == std::char_traits<char>::eof()) {
        return false;
    }
    std::streambuf* buffer = in.rdbuf();
    // The longest text a float needs, with room to spare; longer text is not a number we wrote.
    char text[64];
    size_t length = 0;
    bool digits = false, point = false, exponent = false;
    int next = buffer->sgetc();
    while (next != std::char_traits<char>::eof() && length < sizeof text) {
        const char c = static_cast<char>(next);
        const char previous = length > 0 ? text[length - 1] : '\0';
        const bool sign = (c == '+' || c == '-') && (length == 0 || previous == 'e' || previous == 'E');
        const bool digit = c >= '0' && c <= '9';
        const bool dot = c == '.' && !point && !exponent;
        const bool e = (c == 'e' || c == 'E') && digits && !exponent;
        if (!(sign || digit || dot || e)) {
            break;
        }
        digits = digits || digit;
        point = point || dot;
        exponent = exponent || e;
        text[length++] = c;
        next = buffer->snextc();
    }
    if (next == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
    }
    const char* first = text;
    if (length > 0 && text[0] == '+') {
        ++first;  // from_chars takes no plus sign
    }
    float parsed = 0.0f;
    // The text holds only what decimal numbers are made of.
    if (!digits || !convertDecimal(first, text + length, parsed)) {
        value = 0.0f;
        in.setstate(std::ios::failbit);
        return false;
    }
    value = parsed;
    return true;
}

} // namespace qvr
