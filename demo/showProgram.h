// The show as a program, from its command line to the end of its window.
#pragma once

namespace demo {

//! Reads the options (usage errors: status 2), finds the run directory, registers the timeline
//! and opens the window and runs it; returns the exit status. In a page the window's loop belongs
//! to the browser and this does not return.
int runShowProgram(int argc, char** argv);

} // namespace demo
