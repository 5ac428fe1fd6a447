// Where the studio may write: only inside the folder it was started in. A
// page asks for a path relative to that folder; anything that could lead
// elsewhere is refused before a file is touched.
#pragma once

#include <filesystem>
#include <string>

namespace vortelle {

// Checks path, relative to root, and returns it in plain form ("a/./b" →
// "a/b"). Throws StudioError with the reason when it is empty, absolute, has
// a ".." part, starts with "-", or reaches outside root through a symbolic
// link (of the folders that already exist, or the file itself).
std::string ConfinedPath(const std::filesystem::path& root, const std::string& path);

}  // namespace vortelle
