// The looks that ship with vortelle: presets found by name as well as by path.
// `--preset marble` reads marble.json from the first folder that has it: the
// presets folder beside vortelle (the build folder, the Windows install), then
// ../share/vortelle/presets beside it (the Debian package's /usr/bin and
// /usr/share).
#pragma once

#include <string>
#include <vector>

namespace vortelle {

// <exe dir>/presets/ and <exe dir>/../share/vortelle/presets/, in that order.
std::vector<std::string> ShippedPresetFolders();

// The names of the looks in folders ("marble" for marble.json), sorted, each
// once; the first folder that has a name gives it.
std::vector<std::string> ShippedPresetNames(const std::vector<std::string>& folders);

// A look's name: no path separator, no .json extension, not "-".
bool IsPresetName(const std::string& value);

// The file of the look called name (any case). An unknown name throws
// UsageError listing the looks, with the closest ones.
std::string LookPath(const std::string& name, const std::vector<std::string>& folders);

// The file --preset value reads: value itself when it is a path, "-" or an
// existing file; otherwise the look of that name, as LookPath.
std::string PresetPath(const std::string& value, const std::vector<std::string>& folders);

}  // namespace vortelle
