// The program's command line. Every option is optional; with none the program asks its fullscreen
// question as always.
#pragma once

#include "core/cSystemWrapperSDL.h"
#include "core/glWindow.h"

#include <string>
#include <vector>

namespace demo {

struct cProgramOptions {
    qvr::eFullscreenChoice fullscreen = qvr::eFullscreenChoice::kAsk;
    bool help = false;
    bool version = false;
    //! The GL context drawn with: the desktop one, or OpenGL ES 3.0 (--gl es3).
    qvr::eGlApi gl = qvr::eGlApi::kDesktop;
};

//! Reads the arguments after the program name. False, with a one-line error, on anything it does
//! not know (which also names the usage), on a --gl without desktop or es3 after it, or on
//! --fullscreen together with --windowed.
bool parseProgramOptions(const std::vector<std::string>& args, cProgramOptions& options, std::string& error);

//! The text --help prints.
const char* programUsage();

//! The show's release, as --version prints it ("quorvane 1.2.3").
const char* programVersion();

} // namespace demo
