// The files the content generator writes into the run directory.
#pragma once

#include <string>
#include <vector>

namespace qvr::content {

//! Where templates and glyphs sit: far below the water, out of every camera's reach.
constexpr float kHiddenDepth = -200000.0f;

//! Writes the mesh files under root ("Assets/...QVS"). False when a file cannot be written.
bool writeMeshFiles(const std::string& root);

//! One picture of the resource list.
struct cPictureEntry {
    std::string path;     //!< relative to the run directory
    std::string purpose;
};

//! Writes every picture under root, in resource-list order.
bool writePictures(const std::string& root, std::vector<cPictureEntry>& written);

//! Writes the program's 256 x 256 icon for desktop menus (not a resource of the show).
bool writeIcon(const std::string& path);

//! Writes "Assets/Data/resources.dat", "Assets/Data/cont.txt", the font list and its font files.
bool writeDataFiles(const std::string& root, const std::vector<cPictureEntry>& pictures);

//! Writes the material files ("Assets/Mat/*.mat"); the GLSL modules they name are copied from
//! content/shaders/ by the build.
bool writeMaterials(const std::string& root);


} // namespace qvr::content
