// The process-wide system layer of the programs: the SDL one. The page has its own (core/web/).
#include "core/cSystemWrapperSDL.h"

namespace qvr {

cSystemWrapperSDL& getSystemWrapperSDL()
{
    static cSystemWrapperSDL* system = new cSystemWrapperSDL();
    return *system;
}

cSystemWrapper& getSystemWrapper()
{
    return getSystemWrapperSDL();
}

} // namespace qvr
