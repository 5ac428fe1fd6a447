/*
 * Splits an output pattern around its one frame number and builds frame paths from the pieces.
 * ParseFramePattern collects prefix, digits and suffix; FramePath puts the padded number between
 * the two texts, and CheckPatternDigits holds the parsed width against the loop's last frame.
 */
#include "jobs/frame_pattern.h"

#include <cctype>

#include "writers/cli_error.h"
#include "writers/shown_text.h"

namespace vortelle {

FramePattern ParseFramePattern(const std::string& pattern) {
  FramePattern parsed;
  std::string* current = &parsed.prefix;
  bool found = false;
  // Literal text goes wherever current points. The first placeholder moves it from prefix to
  // suffix, and found makes a second one an error.
  auto placeholder = [&](int digits) {
    if (found) throw UsageError("output pattern " + Quoted(pattern) + " has more than one frame number");
    found = true;
    parsed.digits = digits;
    current = &parsed.suffix;
  };
  // No step in the loop header: each branch moves i past what it consumed, be it a run of '#', a
  // "%%", a "%04d" or one character.
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '#') {
      size_t end = i;
      while (end < pattern.size() && pattern[end] == '#') ++end;
      placeholder(static_cast<int>(end - i));
      i = end;
    } else if (pattern[i] == '%') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
        *current += '%';
        i += 2;
        continue;
      }
      size_t end = i + 1;
      while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end]))) ++end;
      // "%04d" gives "04" and "%d" gives "". The leading zero is required because printf pads
      // "%4d" with spaces, and the limit of three characters keeps stoi in range.
      const std::string width = pattern.substr(i + 1, end - i - 1);
      if (end >= pattern.size() || pattern[end] != 'd' || (!width.empty() && width[0] != '0') || width.size() > 3)
        throw UsageError("output pattern " + Quoted(pattern) + ": only %d and %0Nd (and %%) are understood");
      placeholder(width.empty() ? 0 : std::stoi(width));
      i = end + 1;
    } else {
      *current += pattern[i++];
    }
  }
  if (!found)
    throw UsageError("output pattern " + Quoted(pattern) + " has no frame number: write #### (or " +
                     std::string(kPrintfFrameNumber) + ") where it goes");
  return parsed;
}

std::string FramePath(const FramePattern& pattern, int frame) {
  std::string number = std::to_string(frame);
  // With 4 digits, frame 7 gets three zeros, "0007"; frame 12345 is already longer and stays
  // whole.
  if (static_cast<int>(number.size()) < pattern.digits)
    number.insert(0, static_cast<size_t>(pattern.digits) - number.size(), '0');
  return pattern.prefix + number + pattern.suffix;
}

}  // namespace vortelle

namespace vortelle {

void CheckPatternDigits(const std::string& text, const FramePattern& pattern, int lastFrame) {
  const int needed = static_cast<int>(std::to_string(lastFrame).size());
  // Digits are 0 for %d, which is exempt. "##" with last frame 119 has 2 digits where 3 are
  // needed, and throws.
  if (pattern.digits == 0 || pattern.digits >= needed) return;
  throw UsageError("output pattern " + Quoted(text) + " numbers frames with " + std::to_string(pattern.digits) +
                   (pattern.digits == 1 ? " digit" : " digits") + ", but the loop's last frame, " +
                   std::to_string(lastFrame) + ", needs " + std::to_string(needed) + ": write " +
                   std::string(static_cast<size_t>(needed), '#') + " (or %0" + std::to_string(needed) + "d)");
}

}  // namespace vortelle
