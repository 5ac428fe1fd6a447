/*
 * Answers questions about output formats from one static table: lookups by path or name, word
 * lists and help text, and checks of option values. Lookups also find formats this build cannot
 * write, so callers must look at the writable flag themselves, while the lists and help text leave
 * those formats out. Order in the table carries meaning, since the first depth and compression are
 * presented as the defaults.
 */
#include "writers/file_format.h"

#include <algorithm>
#include <cctype>

#include "writers/cli_error.h"
#include "writers/number_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which UTF-8 bytes above 127
  // become where char is signed, hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Three items give "a, b or c", two give "a or b", one stands alone and none gives an empty
// string.
template <typename T>
std::string JoinOr(const std::vector<T>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " or " : ", ";
    text += items[i];
  }
  return text;
}

std::string DepthList(const FormatTraits& format, bool markDefault) {
  std::vector<std::string> items;
  for (size_t i = 0; i < format.depths.size(); ++i) {
    std::string item = std::to_string(format.depths[i].bits);
    std::string note = format.depths[i].note;
    // The default is marked only where there is a choice: PNG gives "8 (default) or 16", and EXR
    // starts with "32 (float, default)".
    if (markDefault && i == 0 && format.depths.size() > 1) note += note.empty() ? "default" : ", default";
    items.push_back(note.empty() ? item : item + " (" + note + ")");
  }
  return JoinOr(items);
}

}  // namespace

const std::vector<FormatTraits>& AllFormats() {
  // What a build writes depends on the libraries it was built with (see
  // writers/CMakeLists.txt): the Windows build's EXR writer has no DWAA.
  constexpr bool kExr = VORTELLE_WRITES_EXR != 0, kTiff = VORTELLE_WRITES_TIFF != 0;
  constexpr bool kJpeg = VORTELLE_WRITES_JPEG != 0, kVideo = VORTELLE_WRITES_VIDEO != 0;
  static const std::vector<const char*> exrCompressions =
      VORTELLE_EXR_DWAA ? std::vector<const char*>{"zip", "piz", "dwaa", "none"}
                        : std::vector<const char*>{"zip", "piz", "none"};
  // Built on the first call and never changed afterwards, so the pointers the lookups return into
  // it stay valid while the program runs. Each row follows the field order of FormatTraits.
  static const std::vector<FormatTraits> formats = {
      {FileFormat::kPng, "png", {".png"}, false, {{8, ""}, {16, ""}}, {}, true},
      {FileFormat::kExr, "exr", {".exr"}, false, {{32, "float"}, {16, "half"}, {8, "8-bit levels as floats"}},
       exrCompressions, kExr},
      {FileFormat::kTiff, "tiff", {".tif", ".tiff"}, false, {{8, ""}, {16, ""}, {32, "float"}}, {"zip", "lzw", "none"},
       kTiff},
      {FileFormat::kJpeg, "jpeg", {".jpg", ".jpeg"}, false, {{8, ""}}, {}, kJpeg},
      {FileFormat::kMp4, "mp4", {".mp4"}, true, {{8, ""}}, {}, kVideo},
      {FileFormat::kWebm, "webm", {".webm"}, true, {{8, ""}}, {}, kVideo},
      {FileFormat::kMov, "mov", {".mov"}, true, {{8, ""}}, {}, kVideo},
      {FileFormat::kGif, "gif", {".gif"}, true, {{8, ""}}, {}, kVideo},
  };
  return formats;
}

const FormatTraits* FormatOfPath(const std::string& path) {
  // Only the last extension counts, dot included: "shot.v2.PNG" gives ".png". A path without one
  // gives an empty string, which matches no entry.
  const std::string extension = Lower(Utf8Path(FsPath(path).extension()));
  for (const FormatTraits& format : AllFormats())
    for (const char* known : format.extensions)
      if (extension == known) return &format;
  return nullptr;
}

const FormatTraits* FormatNamed(const std::string& name) {
  const std::string wanted = Lower(name);
  for (const FormatTraits& format : AllFormats()) {
    if (wanted == format.name) return &format;
    // Skipping the dot lets "jpg" and "tif" name their formats as well as "jpeg" and "tiff";
    // ".jpg" with its dot is not accepted here.
    for (const char* extension : format.extensions)
      if (wanted == extension + 1) return &format;
  }
  return nullptr;
}

std::string ListExtensions(bool video) {
  std::vector<std::string> extensions;
  for (const FormatTraits& format : AllFormats())
    if (format.writable && format.video == video) extensions.push_back(format.extensions[0]);
  return JoinOr(extensions);
}

std::string ListFormatNames() { return JoinOr(FormatNameWords()); }

std::vector<std::string> FormatNameWords() {
  std::vector<std::string> names;
  for (const FormatTraits& format : AllFormats())
    if (format.writable) names.push_back(format.name);
  return names;
}

namespace {

// Keeps the order of first appearance, which sorting would lose. EXR and TIFF both offer "zip",
// for example, and it must be listed once.
void AddOnce(std::vector<std::string>& words, const std::string& word) {
  if (std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
}

}  // namespace

std::vector<std::string> DepthWords() {
  std::vector<int> bits;
  for (const FormatTraits& format : AllFormats())
    if (format.writable)
      for (const DepthChoice& depth : format.depths) bits.push_back(depth.bits);
  // std::unique drops only neighbouring duplicates, so the sort has to come first. Sorting numbers
  // rather than words also puts 8 before 16, where text order would put "16" first.
  std::sort(bits.begin(), bits.end());
  bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
  std::vector<std::string> words;
  for (int b : bits) words.push_back(std::to_string(b));
  return words;
}

std::vector<std::string> CompressionWords() {
  std::vector<std::string> words;
  for (const FormatTraits& format : AllFormats())
    if (format.writable)
      for (const char* compression : format.compressions) AddOnce(words, compression);
  return words;
}

std::string DescribeDepths() {
  std::string text = "Bits per channel, by format:";
  std::vector<std::string> single;
  for (const FormatTraits& format : AllFormats()) {
    if (!format.writable) continue;
    // Formats with a single depth are gathered here to share one closing line instead of taking a
    // line each.
    if (format.depths.size() == 1) {
      single.push_back(format.name);
      continue;
    }
    std::string name = format.name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += "\n" + name + " " + DepthList(format, true);
  }
  // The fixed 8 relies on each single-depth entry in the table being 8-bit; adding one with
  // another depth means changing this line too.
  if (!single.empty()) text += "\n" + JoinOr(single) + ": 8";
  return text;
}

std::string DescribeCompressions() {
  std::string text;
  for (const FormatTraits& format : AllFormats()) {
    if (!format.writable || format.compressions.empty()) continue;
    std::string name = format.name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> items(format.compressions.begin(), format.compressions.end());
    // There is a first item to mark, because formats without compressions were skipped above.
    items[0] += " (default)";
    text += (text.empty() ? "" : "\n") + name + " " + JoinOr(items);
  }
  return text.empty() ? "No format of this build takes a compression" : text;
}

int CheckedDepth(const FormatTraits& format, const std::string& text) {
  // The range here is wider than what a format takes: 24 lies within it, yet PNG refuses it below.
  // The match is made in long long, and the table's own int is returned, so nothing is narrowed.
  const long long bits = ParseWholeOption("--depth", text, 1, 64, "bits");
  for (const DepthChoice& depth : format.depths)
    if (depth.bits == bits) return depth.bits;
  throw UsageError("--depth " + ShowValue(text) + ": " + std::string(format.name) + " files take --depth " +
                   DepthList(format, false));
}

std::string CheckedCompression(const FormatTraits& format, const std::string& text) {
  if (format.compressions.empty())
    throw UsageError("--compression: " + std::string(format.name) + " files take no compression choice");
  // "ZIP" is accepted but the table's "zip" is returned. The tinyexr writer compares names exactly
  // and falls back to ZIP for those it doesn't know, so an unnormalised "PIZ" would silently
  // change the compression. Empty text matches nothing and throws.
  const std::string wanted = Lower(text);
  for (const char* compression : format.compressions)
    if (wanted == compression) return compression;
  throw UsageError("--compression " + ShowValue(text) + ": " + std::string(format.name) + " files take " +
                   JoinOr(format.compressions));
}

}  // namespace vortelle
