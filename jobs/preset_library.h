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
// UsageError listing the looks, with the closest ones, or saying which
// folder of looks cannot be read.
std::string LookPath(const std::string& name, const std::vector<std::string>& folders);

// What --preset value reads. A value with a path separator or a .json ending
// is a file; "-" is standard input; a bare name is a look, unless a file of
// that name exists, which is then read instead.
struct PresetSource {
  std::string path;      // the file to read
  std::string look;      // the look the value also names, or ""
  std::string lookPath;  // that look's file
  bool fileOverLook = false;  // a bare name read as the file of that name, not as the look
};
// An unknown bare name (no file, no look) throws as LookPath does.
PresetSource ResolvePreset(const std::string& value, const std::vector<std::string>& folders);

// "; the look marble is --preset marble": for a message about a file whose
// value also names a look; "" when it names none.
std::string LookHint(const PresetSource& source);

}  // namespace vortelle
