#include "studio/export_path.h"

#include <system_error>

#include "cli/shown_text.h"
#include "studio/studio_error.h"

namespace vortelle {
namespace {

namespace fs = std::filesystem;

// True when inner is root or lies below it, part by part.
bool IsWithin(const fs::path& inner, const fs::path& root) {
  auto at = inner.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++at) {
    if (part->empty()) continue;  // a trailing separator
    if (at == inner.end() || *at != *part) return false;
  }
  return true;
}

}  // namespace

std::string ConfinedPath(const fs::path& root, const std::string& path) {
  constexpr size_t kLongest = 1024;
  if (path.empty()) throw StudioError("the export needs a file name");
  if (path.size() > kLongest) throw StudioError("the export path is longer than 1024 characters");
  if (path.find('\0') != std::string::npos) throw StudioError("the export path holds a NUL character");
  if (path.find('\\') != std::string::npos)
    throw StudioError("the export path " + Quoted(path) + " holds a backslash; separate folders with /");
  const fs::path given(path);
  if (given.is_absolute() || path.front() == '/' || path.front() == '~')
    throw StudioError("the export path " + Quoted(path) + " is not inside the studio's folder; give it relative to that folder");
  fs::path plain;
  for (const fs::path& part : given) {
    if (part == "..") throw StudioError("the export path " + Quoted(path) + " climbs out with \"..\"");
    if (part == "." || part.empty()) continue;
    if (part.string().front() == '-')
      throw StudioError("the export path " + Quoted(path) + " has a part starting with \"-\"");
    plain /= part;
  }
  if (plain.empty()) throw StudioError("the export path " + Quoted(path) + " names no file");

  std::error_code error;
  const fs::path realRoot = fs::canonical(root, error);
  if (error) throw StudioError("the studio's folder cannot be read: " + error.message(), 500);
  // Follows the links of whatever part of the path exists, the file included.
  const fs::path reached = fs::weakly_canonical(realRoot / plain, error);
  if (error || !IsWithin(reached, realRoot))
    throw StudioError("the export path " + Quoted(path) + " leads outside the studio's folder through a symbolic link");
  return plain.generic_string();
}

}  // namespace vortelle
