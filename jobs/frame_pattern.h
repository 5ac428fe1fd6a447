// Numbered output paths for a sequence of frames, written the way oiiotool and
// Blender write them: a run of '#' is the frame number padded to that many
// digits ("frame_####.png" → "frame_0007.png"), and so is printf's "%04d"
// ("%d" unpadded). "%%" is a literal percent sign.
#pragma once

#include <string>

namespace vortelle {

struct FramePattern {
  std::string prefix;  // text before the number
  std::string suffix;  // text after it
  int digits = 0;      // zero-padded width; numbers wider than this are kept whole
};

// printf's form of a four-digit frame number as help and messages show it; a
// .bat file for cmd must double its percent sign, as cmd eats a single one.
#ifdef _WIN32
inline constexpr const char* kPrintfFrameNumber = "%04d, %%04d in a .bat file";
#else
inline constexpr const char* kPrintfFrameNumber = "%04d";
#endif

// Throws UsageError when the pattern has no frame number or more than one.
FramePattern ParseFramePattern(const std::string& pattern);

std::string FramePath(const FramePattern& pattern, int frame);

// Throws UsageError when a padded number is narrower than lastFrame, whose
// name would then sort out of order ("two_99.png", then "two_100.png"). An
// unpadded %d is the user's choice.
void CheckPatternDigits(const std::string& text, const FramePattern& pattern, int lastFrame);

}  // namespace vortelle
