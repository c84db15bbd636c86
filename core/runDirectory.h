// The run directory: the folder that holds "Assets/" and the music, from which every program opens
// its files by relative name. A build tree has it in "run/" beside "bin/"; an installed copy in
// "share/quorvane/" beside "bin/"; a developer may also start a program from inside one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qvr {

//! True when dir holds "Assets/Data/resources.dat", the file every program opens first.
bool isRunDirectory(const std::filesystem::path& dir);

//! The places looked in, in order: the working directory, then "../share/quorvane" and "../run"
//! from programDir (the folder of the running program; skipped when empty).
std::vector<std::filesystem::path> runDirectoryCandidates(const std::filesystem::path& workingDir,
                                                          const std::filesystem::path& programDir);

//! The first candidate that is a run directory. When none is, an empty path, and error says
//! which places were looked in (one line, no program name).
std::filesystem::path findRunDirectory(const std::filesystem::path& workingDir,
                                       const std::filesystem::path& programDir, std::string& error);

//! The folder of the running program's executable (SDL's base path); empty when unknown.
std::filesystem::path programDirectory();

//! The run directory for this process: findRunDirectory from the working directory (or "." when it
//! cannot be read) and programDirectory().
std::filesystem::path findOwnRunDirectory(std::string& error);

//! Finds the run directory for this process and makes it the working directory. False with a
//! one-line error when there is none or it cannot be entered.
bool enterRunDirectory(std::string& error);

} // namespace qvr
