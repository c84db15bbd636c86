// The table of vertex modules and the culling switch.
#include "render/vertexStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvr {

cVertexStageTable& cVertexStageTable::library(const std::string& module)
{
    // A module is in at most one of the two lists: a library entry drops any stage, and is never
    // added twice.
    mStages.erase(module);
    if (std::find(mLibraries.begin(), mLibraries.end(), module) == mLibraries.end()) {
        mLibraries.push_back(module);
    }
    return *this;
}

cVertexStageTable& cVertexStageTable::still(const std::string& module)
{
    // A reach of zero with no model, so the entry passes isStill.
    return lifting(module, 0.0f);
}

cVertexStageTable& cVertexStageTable::lifting(const std::string& module, float reach)
{
    mLibraries.erase(std::remove(mLibraries.begin(), mLibraries.end(), module), mLibraries.end());
    // A reach that is not a finite amount tells nothing: such a module is not entered.
    if (!(reach >= 0.0f) || !std::isfinite(reach)) {
        mStages.erase(module);
        return *this;
    }
    // Replaces any earlier entry, model included.
    mStages[module] = cVertexStage{reach, {}};
    return *this;
}

cVertexStageTable& cVertexStageTable::modelled(const std::string& module, cStagePositions model)
{
    mLibraries.erase(std::remove(mLibraries.begin(), mLibraries.end(), module), mLibraries.end());
    // An empty model leaves the module unknown, so find gives null for any list holding it.
    if (!model) {
        mStages.erase(module);
        return *this;
    }
    // The infinite reach says only the model can tell where vertices go; isStill is false.
    mStages[module] = cVertexStage{HUGE_VALF, std::move(model)};
    return *this;
}

const cVertexStage* cVertexStageTable::find(const std::vector<std::string>& modules) const
{
    if (modules.empty()) {
        // The fixed-function stage, or the renderer's built-in stand-in for it (ftransform()).
        static const cVertexStage kFixedFunction;
        return &kFixedFunction;
    }
    const cVertexStage* stage = nullptr;
    for (const std::string& module : modules) {
        if (std::find(mLibraries.begin(), mLibraries.end(), module) != mLibraries.end()) {
            continue;
        }
        const auto it = mStages.find(module);
        // Null on an unknown module or on a second main one; a list of libraries alone also ends
        // with null.
        if (it == mStages.end() || stage) {
            return nullptr;
        }
        stage = &it->second;
    }
    return stage;
}

bool cullingSwitchedOn(const char* value, std::string& warning)
{
    warning.clear();
    // The match is exact and case-sensitive: "ON" or "yes" fall through to the warning.
    if (!value || !*value || std::strcmp(value, "on") == 0 || std::strcmp(value, "1") == 0) {
        return true;
    }
    if (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0) {
        return false;
    }
    warning = std::string("QVR_CULLING=") + value + ": expected on or off; the culling stays on";
    return true;
}

} // namespace qvr
