/*
 * Checks a requested path in two stages and returns its plain relative form. The text comes first:
 * length, separators and absolute forms, then one part after another, with Windows' name rules
 * when asked for. After that the file system is consulted, resolving links in the root and in the
 * result to compare them. The first problem found is thrown as a StudioError.
 */
#include "studio/export_path.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "studio/studio_error.h"
#include "writers/output_file.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

namespace fs = std::filesystem;

// True when inner is root or lies below it, part by part.
bool IsWithin(const fs::path& inner, const fs::path& root) {
  // Comparing parts, not characters, keeps out a sibling with a longer name: for root /a/studio
  // and inner /a/studio2/x, "/" and "a" match, then "studio2" differs from "studio".
  auto at = inner.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++at) {
    if (part->empty()) continue;  // a trailing separator
    if (at == inner.end() || *at != *part) return false;
  }
  return true;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Windows opens a device, not a file, for these names, with any extension
// ("NUL.png") and in any case.
bool IsWindowsDeviceName(const std::string& part) {
  // The stem ends at the first dot, so "nul.tar.gz" gives "NUL"; without a dot it is the whole
  // part. Trailing spaces go too, so "con .txt" gives "CON".
  std::string stem = Upper(part.substr(0, part.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == device) return true;
  if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
  // COM1 leaves "1" and matches, COM10 leaves "10" and does not. A superscript is two bytes in
  // UTF-8, so it needs its own comparison.
  const std::string number = stem.substr(3);  // a digit, or a superscript ¹, ² or ³
  return (number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0]))) || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";
}

// Why Windows would not take part as a file or folder name as it is, or "".
std::string WindowsNameProblem(const std::string& part) {
  if (IsWindowsDeviceName(part)) return "names the device " + Upper(part.substr(0, part.find('.')));
  for (const char c : part)
    if (static_cast<unsigned char>(c) < 32 || std::string("<>\"|?*").find(c) != std::string::npos)
      return std::string("holds a character Windows does not take in file names: ") +
             (static_cast<unsigned char>(c) < 32 ? "a control character" : std::string(1, c));
  // back() needs a part that is not empty; ConfinedPath skips empty ones before it asks.
  if (part.back() == '.' || part.back() == ' ') return "has a part ending in a dot or space, which Windows drops";
  return "";
}

}  // namespace

std::string ConfinedPath(const fs::path& root, const std::string& path, bool windowsRules) {
  constexpr size_t kLongest = 1024;
  if (path.empty()) throw StudioError("the export needs a file name");
  if (path.size() > kLongest) throw StudioError("the export path is longer than 1024 characters");
  if (path.find('\0') != std::string::npos) throw StudioError("the export path holds a NUL character");
  const std::string quoted = "the export path " + Quoted(path);
  // Refused on Linux too, where it is an ordinary character: the loop below splits at "/" alone.
  if (path.find('\\') != std::string::npos) throw StudioError(quoted + " holds a backslash; separate folders with /");
  if (path.front() == '/' || path.front() == '~' || FsPath(path).is_absolute())
    throw StudioError(quoted + " is not inside the studio's folder; give it relative to that folder");
  // A drive ("C:x.png", "C:/x.png") or an alternate data stream ("x.png:s").
  if (windowsRules && path.find(':') != std::string::npos)
    throw StudioError(quoted + " holds a colon (a drive or a stream); give a path relative to the studio's folder");

  std::string plain;
  // "a/./b//c.png" splits into "a", ".", "b", "" and "c.png" and comes out as "a/b/c.png". When no
  // further slash is found, min turns npos into the path's size, and start then passes the size
  // and ends the loop.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part == "..") throw StudioError(quoted + " climbs out with \"..\"");
    if (part == "." || part.empty()) continue;
    if (part.front() == '-') throw StudioError(quoted + " has a part starting with \"-\"");
    if (part.size() > kLongestFileName)
      throw StudioError(quoted + " has a name longer than " + std::to_string(kLongestFileName) + " bytes");
    if (windowsRules) {
      const std::string problem = WindowsNameProblem(part);
      if (!problem.empty()) throw StudioError(quoted + " " + problem);
    }
    plain += (plain.empty() ? "" : "/") + part;
  }
  if (plain.empty()) throw StudioError(quoted + " names no file");

  std::error_code error;
  // The root is resolved as well; otherwise a link in the root's own path would make files inside
  // it look outside.
  const fs::path realRoot = fs::canonical(root, error);
  if (error) throw StudioError("the studio's folder cannot be read: " + error.message(), 500);
  // Follows the links of whatever part of the path exists, the file included.
  const fs::path reached = fs::weakly_canonical(realRoot / FsPath(plain), error);
  if (error) throw StudioError(quoted + " cannot be followed: " + error.message());
  if (!IsWithin(reached, realRoot))
    throw StudioError(quoted + " leads outside the studio's folder through a symbolic link");
  return plain;
}

}  // namespace vortelle
