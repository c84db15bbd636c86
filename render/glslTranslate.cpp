// GLSL 1.20 to GLSL 3.30 core or ES 3.00, token by token.
#include "render/glslTranslate.h"

#include <cctype>
#include <map>
#include <set>

namespace qvr {

namespace {

// vertexOnly makes use() report the built-in outside the vertex stage; replacement is returned in
// every case.
struct cBuiltIn {
    const char* replacement;
    const char* declaration;  // added to the preamble when used; null for none
    bool vertexOnly;
};

// Fixed-function built-ins and the engine's stand-ins for them.
const std::map<std::string, cBuiltIn>& builtIns()
{
    // Built once on first call. The gl_TexCoord entry's declaration only needs to be non-null:
    // use() writes the array declaration itself, as in or out by stage.
    static const std::map<std::string, cBuiltIn> table = {
        {"gl_ModelViewMatrix", {kEsModelViewMatrix, "uniform mat4 qvr_ModelViewMatrix;", false}},
        {"gl_ProjectionMatrix", {kEsProjectionMatrix, "uniform mat4 qvr_ProjectionMatrix;", false}},
        {"gl_ModelViewProjectionMatrix",
         {kEsModelViewProjectionMatrix, "uniform mat4 qvr_ModelViewProjectionMatrix;", false}},
        {"gl_NormalMatrix", {kEsNormalMatrix, "uniform mat3 qvr_NormalMatrix;", false}},
        {"gl_Vertex", {kEsVertex, "in vec4 qvr_Vertex;", true}},
        {"gl_Normal", {kEsNormal, "in vec3 qvr_Normal;", true}},
        {"gl_Color", {kEsColor, "in vec4 qvr_Color;", true}},
        {"gl_MultiTexCoord0", {kEsMultiTexCoord0, "in vec4 qvr_MultiTexCoord0;", true}},
        {"gl_FragColor", {"qvr_FragColor", nullptr, false}},
        // The texture coordinates a vertex stage hands on, as the fragment stage reads them.
        {"gl_TexCoord", {"qvr_TexCoord", "qvr_TexCoord", false}},
    };
    return table;
}

// gl_ names ES 3.00 has as they are.
const std::set<std::string>& sharedBuiltIns()
{
    // These names pass through word() unchanged but are recorded in mUsed, where gl_PointSize
    // decides which main() finish() appends.
    static const std::set<std::string> names = {"gl_Position", "gl_PointSize", "gl_PointCoord", "gl_FragCoord",
                                                "gl_FrontFacing", "gl_FragDepth", "gl_VertexID", "gl_InstanceID"};
    return names;
}

// Functions renamed for ES, and those the preamble defines for it.
const std::map<std::string, std::string>& functions()
{
    // sampler1D becomes sampler2D so that a 1D sampler matches the sampler2D parameter of
    // qvr_texture1D, which samples the row at height 0.5.
    static const std::map<std::string, std::string> table = {
        {"texture2D", "texture"},     {"texture3D", "texture"},         {"textureCube", "texture"},
        {"texture2DLod", "textureLod"}, {"texture2DProj", "textureProj"}, {"texture1D", "qvr_texture1D"},
        {"ftransform", "qvr_ftransform"}, {"sampler1D", "sampler2D"},
    };
    return table;
}

// How many sets of texture coordinates gl_TexCoord has.
constexpr int kTexCoordSets = 4;

// The cast to unsigned char keeps std::isalpha defined for bytes above 127.
bool identifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool identifierPart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

class cTranslator {
public:
    // Only the pointer to versionLine is kept, so the string must live until finish() has run.
    cTranslator(eShaderStage stage, const char* versionLine) : mStage(stage), mVersionLine(versionLine) {}

    void module(const cGlslModuleText& text)
    {
        for (size_t n = 0; n < text.lines.size(); ++n) {
            // Module lines are numbered from 1; every problem reported while this line is
            // translated starts with this prefix.
            mWhere = text.name + ":" + std::to_string(n + 1) + ": ";
            line(text.lines[n]);
        }
    }

    // The preamble order is fixed: version, precisions, declarations in first-use order, the
    // fragment output, helper functions, then the translated body. Declarations and helpers
    // therefore precede every line that uses them.
    cGlslTranslation finish()
    {
        cGlslTranslation out;
        out.source = std::string(mVersionLine) + "\nprecision highp float;\nprecision highp int;\n"
                     "precision highp sampler2D;\nprecision highp sampler3D;\nprecision highp samplerCube;\n";
        for (const std::string& declaration : mDeclarations) {
            out.source += declaration + "\n";
        }
        if (mStage == eShaderStage::kFragment) {
            out.source += "out vec4 qvr_FragColor;\n";
        }
        if (mUsed.count("qvr_texture1D")) {
            out.source += "vec4 qvr_texture1D(sampler2D s, float x) { return texture(s, vec2(x, 0.5)); }\n";
        }
        if (mUsed.count("qvr_ftransform")) {
            out.source += "vec4 qvr_ftransform() { return qvr_ProjectionMatrix * (qvr_ModelViewMatrix * qvr_Vertex); }\n";
        }
        out.source += mBody;
        // qvr_main is recorded only for a vertex stage, so a fragment stage keeps its own main()
        // and gets no wrapper.
        if (mUsed.count("qvr_main") && mUsed.count("gl_PointSize")) {
            out.source += "void main() { qvr_main(); }\n";
        } else if (mUsed.count("qvr_main")) {
            // A point's size comes from the stage: the one the engine sets, unless the stage
            // writes its own.
            out.source += "uniform float qvr_PointSize;\nvoid main() { qvr_main(); gl_PointSize = qvr_PointSize; }\n";
        }
        out.problems = std::move(mProblems);
        return out;
    }

private:
    void line(const std::string& text)
    {
        // A line counts as a directive only when its first non-blank character is '#' and it does
        // not start inside a block comment.
        if (!mInComment) {
            const size_t first = text.find_first_not_of(" \t");
            if (first != std::string::npos && text[first] == '#') {
                directive(text, first);
                return;
            }
        }
        std::string out;
        size_t i = 0;
        // Comment text is copied unchanged and only identifiers outside comments are rewritten.
        // mInComment carries an open block comment over to later lines, and also into the next
        // module, because one translator serves every module.
        while (i < text.size()) {
            if (mInComment) {
                const size_t end = text.find("*/", i);
                const size_t stop = end == std::string::npos ? text.size() : end + 2;
                out.append(text, i, stop - i);
                mInComment = end == std::string::npos;
                i = stop;
            } else if (text.compare(i, 2, "//") == 0) {
                out.append(text, i, std::string::npos);
                break;
            } else if (text.compare(i, 2, "/*") == 0) {
                out += "/*";
                mInComment = true;
                i += 2;
            } else if (identifierStart(text[i]) && (i == 0 || !identifierPart(text[i - 1]))) {
                size_t end = i;
                while (end < text.size() && identifierPart(text[end])) {
                    ++end;
                }
                out += word(text.substr(i, end - i));
                i = end;
            } else {
                out += text[i++];
            }
        }
        mBody += out + "\n";
    }

    void directive(const std::string& text, size_t first)
    {
        size_t at = text.find_first_not_of(" \t", first + 1);
        const std::string rest = at == std::string::npos ? "" : text.substr(at);
        if (rest.compare(0, 7, "version") == 0) {
            // The text after "version" and any blanks; an empty remainder fails both prefix tests.
            // "#version 130" is reported, and "#version 120 compatibility" passes.
            const std::string number = rest.substr(rest.find_first_not_of(" \t", 7) == std::string::npos
                                                       ? rest.size()
                                                       : rest.find_first_not_of(" \t", 7));
            if (number.compare(0, 3, "120") != 0 && number.compare(0, 3, "110") != 0) {
                mProblems.push_back(mWhere + "\"" + text + "\": only GLSL 1.10 and 1.20 are translated");
            }
            // The original version line becomes an empty line, so body lines keep their count.
            mBody += "\n";  // the preamble has the version; the line count stays
            return;
        }
        if (rest.compare(0, 9, "extension") == 0) {
            mProblems.push_back(mWhere + "\"" + text + "\": an extension of desktop GLSL");
            mBody += "\n";
            return;
        }
        // Other directives such as #define are copied verbatim, without token translation: names
        // inside them are not rewritten.
        mBody += text + "\n";
    }

    std::string word(const std::string& name)
    {
        // In a fragment stage "attribute" stays as written.
        if (name == "attribute") {
            return mStage == eShaderStage::kVertex ? "in" : name;
        }
        if (name == "varying") {
            return mStage == eShaderStage::kVertex ? "out" : "in";
        }
        // The target name goes into mUsed so that finish() adds the matching helper. ftransform
        // also declares the two matrices and the vertex attribute that qvr_ftransform reads.
        if (const auto it = functions().find(name); it != functions().end()) {
            mUsed.insert(it->second);
            if (it->second == "qvr_ftransform") {
                use("gl_ProjectionMatrix");
                use("gl_ModelViewMatrix");
                use("gl_Vertex");
            }
            return it->second;
        }
        if (name == "main" && mStage == eShaderStage::kVertex) {
            mUsed.insert("qvr_main");
            return "qvr_main";
        }
        // Every name not starting with gl_ passes unchanged, including the stage's own
        // identifiers; they all land in mUsed.
        if (name.compare(0, 3, "gl_") != 0 || sharedBuiltIns().count(name)) {
            mUsed.insert(name);
            return name;
        }
        if (builtIns().count(name)) {
            return use(name);
        }
        // An unknown gl_ name, for example gl_LightSource, stays in the text and is reported.
        mProblems.push_back(mWhere + name + " has no counterpart in GLSL 3.30 or ES 3.00");
        return name;
    }

    std::string use(const std::string& name)
    {
        const cBuiltIn& b = builtIns().at(name);
        // A vertex attribute used outside the vertex stage is reported and left undeclared, yet it
        // is still renamed.
        if (b.vertexOnly && mStage != eShaderStage::kVertex) {
            mProblems.push_back(mWhere + name + " is a vertex attribute, outside the vertex stage");
        } else if (b.declaration && mSeen.insert(name).second) {
            mDeclarations.push_back(name == "gl_TexCoord"
                                        ? std::string(mStage == eShaderStage::kVertex ? "out" : "in") +
                                              " vec4 qvr_TexCoord[" + std::to_string(kTexCoordSets) + "];"
                                        : std::string(b.declaration));
        }
        return b.replacement;
    }

    eShaderStage mStage;
    const char* mVersionLine;
    std::string mWhere;
    std::string mBody;
    bool mInComment = false;
    // Declarations in the order built-ins are first met, placed in the preamble.
    std::vector<std::string> mDeclarations;
    std::set<std::string> mSeen;
    // Every renamed function, helper trigger and passed-through name; finish() consults it for
    // helpers and for the main() wrapper.
    std::set<std::string> mUsed;
    std::vector<std::string> mProblems;
};

} // namespace

cGlslTranslation translateGlsl(const std::vector<cGlslModuleText>& modules, eShaderStage stage,
                               const char* versionLine)
{
    // One translator covers all modules, so declarations, mUsed and comment state are shared
    // across them; only mWhere changes per module.
    cTranslator translator(stage, versionLine);
    for (const cGlslModuleText& module : modules) {
        translator.module(module);
    }
    return translator.finish();
}

} // namespace qvr
