// The program's command line. Every option is optional; with none the program asks its fullscreen
// question as always.
#pragma once

#include "core/cSystemWrapperSDL.h"

#include <string>
#include <vector>

namespace demo {

struct cProgramOptions {
    qvr::eFullscreenChoice fullscreen = qvr::eFullscreenChoice::kAsk;
    bool help = false;
    bool version = false;
};

//! Reads the arguments after the program name. False, with a one-line error, on anything it does
//! not know (which also names the usage) or on --fullscreen together with --windowed.
bool parseProgramOptions(const std::vector<std::string>& args, cProgramOptions& options, std::string& error);

//! The text --help prints.
const char* programUsage();

//! The show's release, as --version prints it ("quorvane 1.2.3").
const char* programVersion();

} // namespace demo
