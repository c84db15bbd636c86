// Reading declarations from GLSL lines as the renderer has always read them.
#include "render/shaderDeclarations.h"

#include <cctype>
#include <limits>
#include <sstream>

namespace qvr {

eDeclaration parseDeclaration(const std::string& line, std::string& name)
{
    std::istringstream words(line);
    std::string first;
    words >> first;
    // Only an exact first word counts, so "uniforms" or "uniform;" gives kNone, while leading
    // blanks are skipped by the extraction.
    const eDeclaration kind = first == "uniform"     ? eDeclaration::kUniform
                              : first == "attribute" ? eDeclaration::kAttribute
                                                     : eDeclaration::kNone;
    if (kind == eDeclaration::kNone) {
        return kind;
    }
    std::string type;
    words >> type;
    // The extraction stops at the blank after the type, and ignore eats through the next blank:
    // for "uniform vec4 qvrColour;" name becomes "qvrColour", while two blanks leave " qvrColour",
    // which isPlainGlslName rejects.
    words.ignore(std::numeric_limits<std::streamsize>::max(), ' ');
    name.clear();
    // Text after the first ';' is dropped; a line without ';' gives the rest of the line.
    std::getline(words, name, ';');
    return kind;
}

bool isPlainGlslName(const std::string& name)
{
    size_t i = 0;
    const auto identifierChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    while (i < name.size() && identifierChar(name[i])) {
        ++i;
    }
    if (i == name.size()) {
        return true;
    }
    // Only a bracket suffix that ends the name is allowed, with something inside: "a[]" fails the
    // length test; for "qvrNoisePg[64]" i is 10 of 14.
    if (name[i] != '[' || name.back() != ']' || i + 2 >= name.size()) {
        return false;
    }
    for (size_t k = i + 1; k + 1 < name.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(name[k]))) {
            return false;
        }
    }
    return true;
}

std::string firstLogLines(const std::string& log, int maxLines)
{
    std::string shown;
    int count = 0;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) {
            end = log.size();
        }
        std::string line = log.substr(start, end - start);
        // Trailing CR and blanks go first, so CRLF logs and blank or all-space lines neither show
        // nor count.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
            line.pop_back();
        }
        if (!line.empty()) {
            if (count < maxLines) {
                shown += "  " + line + "\n";
            }
            ++count;
        }
        start = end + 1;
    }
    // count includes lines not shown: ten non-empty lines with maxLines 8 end in "  (2 more
    // lines)".
    if (count > maxLines) {
        shown += "  (" + std::to_string(count - maxLines) + " more lines)\n";
    }
    return shown;
}

} // namespace qvr
