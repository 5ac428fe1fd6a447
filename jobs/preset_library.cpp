/*
 * Finds presets by bare name in a list of folders, and decides whether a --preset value means a
 * file, standard input or a look. Folder order is priority: lookup and listing both let the
 * earlier folder win when two hold the same name. Lookups pass over folders that cannot be opened;
 * such a folder is reported only after no look at all has been found.
 */
#include "jobs/preset_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host_library/plugin_module.h"
#include "jobs/suggest.h"
#include "writers/cli_error.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

constexpr const char* kExtension = ".json";

bool EndsWithJson(const std::string& value) {
  const std::string extension = kExtension;
  // Without this check the subtraction below would wrap around for a value shorter than the
  // extension.
  if (value.size() < extension.size()) return false;
  std::string tail = value.substr(value.size() - extension.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == extension;
}

bool SameLetters(const std::string& a, const std::string& b) {
  // The size test comes first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// name.json in the first folder that has a file of that name, in any case.
std::string FindLook(const std::string& name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    // With an error code, opening a missing folder gives an empty iteration instead of an
    // exception, so the search moves on to the next folder.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder), error)) {
      const std::string file = Utf8Path(entry.path().filename());
      // 5 is the length of ".json". The file type is asked last, so it is queried just for entries
      // whose name already matches.
      if (EndsWithJson(file) && SameLetters(file.substr(0, file.size() - 5), name) && entry.is_regular_file(error))
        return Utf8Path(entry.path());
    }
  }
  return "";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  // Three names read "a, b and c"; two read "a and b".
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

std::vector<std::string> ShippedPresetFolders() {
  const std::string exe = ExecutableFolder();
  // lexically_normal folds the ".." by text alone, so the folders need not exist.
  return {Utf8Path(FsPath(exe + "presets").lexically_normal()),
          Utf8Path(FsPath(exe + "../share/vortelle/presets").lexically_normal())};
}

std::vector<std::string> ShippedPresetNames(const std::vector<std::string>& folders) {
  std::vector<std::string> names;
  for (const std::string& folder : folders) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder), error)) {
      const std::string file = Utf8Path(entry.path().filename());
      // A file called just ".json" would give an empty name, so it is skipped.
      if (!EndsWithJson(file) || file.size() == 5 || !entry.is_regular_file(error)) continue;
      const std::string name = file.substr(0, file.size() - 5);
      // Marble.json in a later folder adds nothing when marble.json was already found, matching
      // the file FindLook would pick.
      if (std::none_of(names.begin(), names.end(), [&](const std::string& known) { return SameLetters(known, name); }))
        names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsPresetName(const std::string& value) {
  return !value.empty() && value != "-" && value.find_first_of("/\\") == std::string::npos && !EndsWithJson(value);
}

namespace {

// The error for a name that is no look in folders; unknown says so.
CliError UnknownLook(const std::string& name, const std::string& unknown, const std::vector<std::string>& folders) {
  const std::vector<std::string> names = ShippedPresetNames(folders);
  if (!names.empty())
    return UsageError(unknown + DidYouMean(ClosestNames(name, names)) + "; the looks are " + Listed(names));
  // None found: a folder that is there but cannot be listed is not "none installed".
  for (const std::string& folder : folders) {
    std::error_code error;
    // Opened just to collect the error. A folder that does not exist is normal and falls through
    // to the last message.
    std::filesystem::directory_iterator(FsPath(folder), error);
    if (error && error != std::errc::no_such_file_or_directory)
      return CliError(unknown + ": the folder of looks " + folder + " cannot be read (" + error.message() + ")");
  }
  return UsageError(unknown + ": none are installed (looked in " + Listed(folders) + ")");
}

}  // namespace

std::string LookPath(const std::string& name, const std::vector<std::string>& folders) {
  if (const std::string path = FindLook(name, folders); !path.empty()) return path;
  throw UnknownLook(name, "there is no look called " + Quoted(name), folders);
}

PresetSource ResolvePreset(const std::string& value, const std::vector<std::string>& folders) {
  // The path starts as the value itself, and is replaced only when a look is chosen.
  PresetSource source{value, "", "", false};
  if (value == "-") return source;
  std::error_code error;
  if (!IsPresetName(value)) {
    // marble.json, ./marble.json: a file, though its name may be a look's.
    const std::string stem = Utf8Path(FsPath(value).stem());
    // For looks/marble.json the stem is "marble". The path stays the user's; the look is noted so
    // that LookHint can mention it.
    if (EndsWithJson(value) && IsPresetName(stem)) source.lookPath = FindLook(stem, folders);
    if (!source.lookPath.empty()) source.look = stem;
    return source;
  }
  source.lookPath = FindLook(value, folders);
  if (!source.lookPath.empty()) {
    // A file of the look's name is read instead (a note says so); a folder of
    // that name is no preset, so the look is meant.
    source.look = value;
    source.fileOverLook = std::filesystem::is_regular_file(FsPath(value), error);
    if (!source.fileOverLook) source.path = source.lookPath;
    return source;
  }
  // Something on disk that is not a regular file still counts here when no look has the name, and
  // its path is returned as given.
  if (std::filesystem::exists(FsPath(value), error)) return source;
  throw UnknownLook(value, "--preset " + Quoted(value) + " is neither a file nor a look", folders);
}

std::string LookHint(const PresetSource& source) {
  if (source.look.empty()) return "";
  if (source.fileOverLook)
    return "; this is the file " + Cut(source.path) + " in the working folder, not the look (--preset " +
           source.lookPath + ")";
  return "; the look " + Cut(source.look) + " is --preset " + Cut(source.look);
}

}  // namespace vortelle
