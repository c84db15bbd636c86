// Controller creation and the controller list file.
#include "math/cControllerLibrary.h"

#include "core/textUtil.h"
#include "math/cLinearController.h"
#include "math/cTcbController.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace qvr {

// Each call makes a fresh controller for the type code; an unknown code gives null, which
// addController passes on and readControllerList treats as the point where reading stops.
std::unique_ptr<cBaseController> createController(int32_t type)
{
    switch (type) {
    case kControllerLinear: return std::make_unique<cLinearController>();
    case kControllerTcb: return std::make_unique<cTcbController>();
    default: return nullptr;
    }
}

cBaseController* cControllerLibrary::addController(int32_t type)
{
    std::unique_ptr<cBaseController> created = createController(type);
    if (!created) {
        return nullptr;
    }
    // mOwned keeps the controller alive; mControllers holds the same raw pointer, which is what
    // animatable values index into.
    mOwned.push_back(std::move(created));
    mControllers.push_back(mOwned.back().get());
    return mControllers.back();
}

bool cControllerLibrary::loadControllerList(const std::string& path, bool binary)
{
    // The binary variant reads nothing and reports success, so the list stays as it was.
    if (binary) {
        return true;
    }
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be opened (%s); animated values keep their constants\n",
                     path.c_str(), std::strerror(errno));
        return false;
    }
    return readControllerList(in, path);
}

bool cControllerLibrary::readControllerList(std::istream& in, const std::string& path)
{
    // Only the index list is emptied here; mOwned keeps any controllers made earlier.
    mControllers.clear();
    int32_t format = -1;
    readLabeled(in, format);
    if (in.fail()) {
        // Empty, a directory, or text without a format line.
        std::fprintf(stderr, "%s: cannot be read as a controller list (no format line); animated "
                     "values keep their constants\n", path.c_str());
        return false;
    }
    if (format != 0) {
        std::fprintf(stderr, "%s: format %d is not 0; no controller read\n", path.c_str(),
                     static_cast<int>(format));
        // A readable file with another format is not a failure as long as the stream is still
        // good; the list stays empty either way.
        return in.good();
    }
    int32_t count = 0;
    readLabeled(in, count);
    skipLineEnd(in);
    int32_t complete = 0;
    // The loop ends at the announced count or at the first stream failure, whichever comes first.
    for (int32_t i = 0; i < count && in.good(); ++i) {
        int32_t type = -1;
        if (!(in >> type)) {
            break;
        }
        skipLineEnd(in);
        // The controllers read before an unknown type stay in the list.
        cBaseController* controller = addController(type);
        if (!controller) {
            std::fprintf(stderr, "%s: controller %d has unknown type %d; reading stops there\n",
                         path.c_str(), static_cast<int>(i), static_cast<int>(type));
            return false;
        }
        controller->read(in, false, 0);
        skipLineEnd(in);
        // A controller whose read failed part way is already in the list but is not counted. For
        // example, with count 3 and the second read failing, complete is 1, two controllers are
        // listed, and the call returns false.
        if (in.fail()) {
            break;
        }
        ++complete;
    }
    if (complete < count) {
        std::fprintf(stderr, "%s: announces %d controllers but holds %d; those are kept\n", path.c_str(),
                     static_cast<int>(count), static_cast<int>(complete));
        return false;
    }
    // The end of the file right after the last controller is no failure.
    return !in.fail();
}

cControllerLibrary& getControllerLibrary()
{
    // The library is built on the first call only and is never deleted. A list that fails to load
    // still leaves a usable library with whatever controllers were read.
    static cControllerLibrary* library = [] {
        auto* created = new cControllerLibrary();
        created->loadControllerList("Assets/Data/cont.txt", false);
        return created;
    }();
    return *library;
}

} // namespace qvr
