// Where the studio may write: only inside the folder it was started in. A
// page asks for a path relative to that folder; anything that could lead
// elsewhere is refused before a file is touched.
#pragma once

#include <filesystem>
#include <string>

namespace vortelle {

#ifdef _WIN32
constexpr bool kWindowsPathRules = true;
#else
constexpr bool kWindowsPathRules = false;
#endif

// Checks path (UTF-8, folders separated by "/"), relative to root, and
// returns it in plain form ("a/./b" → "a/b"). Throws StudioError with the
// reason when it is empty, absolute, has a ".." part, starts with "-", has
// a name longer than the system takes, or
// reaches outside root through a symbolic link (of the folders that already
// exist, or the file itself). Windows' rules also refuse a colon (a drive,
// "C:x.png", or a stream, "x.png:s"), device names (CON, NUL, COM1, "nul.png"
// …), characters Windows does not take and parts ending in a dot or space.
std::string ConfinedPath(const std::filesystem::path& root, const std::string& path,
                         bool windowsRules = kWindowsPathRules);

}  // namespace vortelle
