// Output files appear whole or not at all: they are written to a temporary
// file in the same folder and renamed over the target when complete, so a
// failure or a reader never sees half a file.
#pragma once

#include <functional>
#include <string>

namespace vortelle {

// Calls write(temporaryPath), then renames the temporary file to path. On any
// failure the temporary file is removed and HostError names the path.
void WriteAtomically(const std::string& path, const std::function<void(const std::string& temporaryPath)>& write);

// Fails early, before a long render, when path cannot be written: its folder
// is missing or not writable, or path is a folder.
void CheckWritable(const std::string& path);

}  // namespace vortelle
