/*
 * Finds the folder holding Assets/Data/resources.dat and makes it the working directory.
 * runDirectoryCandidates lists the places in order, findRunDirectory returns the first that passes
 * isRunDirectory, and findOwnRunDirectory supplies this process's working directory and SDL's base
 * path.
 */
#include "core/runDirectory.h"

#include <SDL.h>

namespace qvr {

namespace fs = std::filesystem;

bool isRunDirectory(const fs::path& dir)
{
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code ignored;
    return fs::is_regular_file(dir / "Assets" / "Data" / "resources.dat", ignored);
}

std::vector<fs::path> runDirectoryCandidates(const fs::path& workingDir, const fs::path& programDir)
{
    std::vector<fs::path> places = {workingDir};
    if (!programDir.empty()) {
        // lexically_normal folds the "..": "/opt/q/bin/../share/quorvane" becomes
        // "/opt/q/share/quorvane".
        places.push_back((programDir / ".." / "share" / "quorvane").lexically_normal());
        places.push_back((programDir / ".." / "run").lexically_normal());
    }
    return places;
}

fs::path findRunDirectory(const fs::path& workingDir, const fs::path& programDir, std::string& error)
{
    const std::vector<fs::path> places = runDirectoryCandidates(workingDir, programDir);
    for (const fs::path& place : places) {
        if (isRunDirectory(place)) {
            return place;
        }
    }
    error = "no run directory (a folder with Assets/Data/resources.dat) in ";
    for (size_t i = 0; i < places.size(); ++i) {
        // No separator before the first place, " or " before the last, ", " otherwise: three
        // places read "a, b or c", one reads "a".
        error += (i == 0 ? "" : i + 1 == places.size() ? " or " : ", ") + places[i].string();
    }
    return {};
}

fs::path programDirectory()
{
    char* base = SDL_GetBasePath();
    if (!base) {
        return {};
    }
    fs::path dir(base);
    // The string is SDL's allocation, freed once copied into dir.
    SDL_free(base);
    return dir.lexically_normal();
}

fs::path findOwnRunDirectory(std::string& error)
{
    std::error_code unreadable;
    const fs::path working = fs::current_path(unreadable);
    // An unreadable working directory falls back to "." so the search still runs.
    return findRunDirectory(unreadable ? fs::path(".") : working, programDirectory(), error);
}

bool enterRunDirectory(std::string& error)
{
    const fs::path run = findOwnRunDirectory(error);
    if (run.empty()) {
        return false;
    }
    std::error_code failure;
    fs::current_path(run, failure);
    if (failure) {
        error = "cannot enter the run directory " + run.string() + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace qvr
