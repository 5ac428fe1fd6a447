/*
 * Turns the value given to --preset into the file to read. PresetPath passes paths, "-" and
 * existing files through unchanged and hands other values to LookPath, which searches the folders
 * and, on a miss, gathers their names for the error text. Folder order is priority in both the
 * search and the listing. Nothing is cached, so each call reads the folders again.
 */
#include "cli/preset_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "cli/cli_error.h"
#include "cli/suggest.h"
#include "cli/utf8_files.h"
#include "host_library/plugin_module.h"

namespace vortelle {
namespace {

constexpr const char* kExtension = ".json";

bool EndsWithJson(const std::string& value) {
  const std::string extension = kExtension;
  if (value.size() < extension.size()) return false;
  std::string tail = value.substr(value.size() - extension.size());
  // tolower is undefined for negative values, which bytes of UTF-8 names can be where char is
  // signed; hence the cast.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == extension;
}

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// name.json in the first folder that has a file of that name, in any case.
std::string FindLook(const std::string& name, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::error_code error;
    // With an error code, a folder that does not exist yields an empty range instead of throwing,
    // so the search moves on to the next one.
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder), error)) {
      const std::string file = Utf8Path(entry.path().filename());
      // EndsWithJson has to come first: it guarantees at least the 5 characters of ".json" that
      // the subtraction takes off. "Marble.JSON" becomes "Marble" and matches "marble".
      if (EndsWithJson(file) && SameLetters(file.substr(0, file.size() - 5), name) && entry.is_regular_file(error))
        return Utf8Path(entry.path());
    }
  }
  return "";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  // Three names read "a, b and c". The first position is tested before the last, so a single name
  // gets no separator.
  for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text;
}

}  // namespace

std::vector<std::string> ShippedPresetFolders() {
  const std::string exe = ExecutableFolder();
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
      // Compared without case, as FindLook does: "Marble" in a later folder is hidden by "marble"
      // in an earlier one, which is also the file a search would return.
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

std::string LookPath(const std::string& name, const std::vector<std::string>& folders) {
  if (const std::string path = FindLook(name, folders); !path.empty()) return path;
  const std::vector<std::string> names = ShippedPresetNames(folders);
  const std::string unknown = "there is no look called \"" + name + "\"";
  if (names.empty()) throw UsageError(unknown + ": none are installed (looked in " + Listed(folders) + ")");
  throw UsageError(unknown + DidYouMean(ClosestNames(name, names)) + "; the looks are " + Listed(names));
}

std::string PresetPath(const std::string& value, const std::vector<std::string>& folders) {
  std::error_code error;
  // An existing file called "marble" wins over the look of that name. The error code keeps a
  // failing check from throwing; it then counts as not existing.
  if (!IsPresetName(value) || std::filesystem::exists(FsPath(value), error)) return value;
  try {
    return LookPath(value, folders);
  } catch (const CliError& unknown) {
    throw UsageError("--preset " + value + " is not a file, and " + unknown.what());
  }
}

}  // namespace vortelle
