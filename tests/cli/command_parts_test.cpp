// The command's parts on their own: frame patterns, the value parser against
// real declarations, the 16-bit widening and the progress line.
#include <cmath>

#include <gtest/gtest.h>

#include "cli/frame_pattern.h"
#include "cli/image_pixels.h"
#include "cli/param_text.h"
#include "cli/progress.h"
#include "host_library/host_error.h"
#include "tests/cli/in_process.h"

namespace vortelle::test {
namespace {

TEST(FramePatterns, NumberFramesLikeOiiotoolAndBlender) {
  struct Case {
    const char* pattern;
    int frame;
    const char* path;
  };
  const Case cases[] = {
      {"out/frame_####.png", 7, "out/frame_0007.png"},  {"frame_%04d.exr", 12, "frame_0012.exr"},
      {"f%d.png", 3, "f3.png"},                         {"f_##.png", 123, "f_123.png"},
      {"100%%_#.png", 5, "100%_5.png"},                 {"####", 0, "0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePath(ParseFramePattern(c.pattern), c.frame), c.path) << c.pattern;
  for (const char* bad : {"frame.png", "a_#_#.png", "f%s.png", "f%4d.png", "f%04x.png", "%"})
    EXPECT_THROW(ParseFramePattern(bad), HostError) << bad;
}

TEST(ParamText, OptionNamesFollowTheUiNames) {
  EXPECT_EQ(OptionName("Flow Type"), "flow-type");
  EXPECT_EQ(OptionName("Sharpness Map Scale"), "sharpness-map-scale");
  EXPECT_EQ(OptionName("  Odd -- Name! 2 "), "odd-name-2");
}

TEST(ParamText, ParsesWhatTheDeclarationsAllowAndReadsBackWhatItWrites) {
  struct Case {
    const char* param;
    const char* text;
    ParamValue value;
  };
  const Case cases[] = {
      {"Scale", "0.1", {0.1}},  // the range starts at the float 0.1f, above the double 0.1
      {"Scale", "100", {100}},
      {"Scale", "+2.5", {2.5}},
      {"Contrast", "0", {0}},
      {"Random Seed", "9999", {9999}},
      {"Flow Type", "Turbulence", {3}},
      {"Flow Type", "sWiRl", {2}},
      {"Flow Type", "1", {1}},
      {"Flow Angle", "-725.5", {-725.5}},
      {"Animation Phase", "32767.5", {32767.5}},
      {"Offset", "-10.25, 1e3", {-10.25, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.text);
    const ParamDecl& decl = Plugin().decls[ParamIndex(c.param)];
    const ParamValue value = ParseParamValue(decl, c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(ParseParamValue(decl, FormatParamValue(decl, value)), value);
  }
}

TEST(ParamText, RejectsWhatTheDeclarationsDoNot) {
  struct Case {
    const char* param;
    const char* text;
  };
  const Case cases[] = {
      {"Scale", "0.0999"}, {"Scale", "100.001"}, {"Scale", "1e300"}, {"Scale", ""},     {"Scale", "5x"},
      {"Scale", "inf"},    {"Random Seed", "-1"}, {"Random Seed", "1e3"}, {"Flow Type", "0"}, {"Flow Type", "Swirly"},
      {"Flow Angle", "-32768.01"}, {"Offset", "1,2,3"}, {"Offset", ",2"},
  };
  for (const Case& c : cases) {
    const ParamDecl& decl = Plugin().decls[ParamIndex(c.param)];
    EXPECT_THROW(ParseParamValue(decl, c.text), HostError) << c.param << " \"" << c.text << "\"";
  }
}

TEST(SixteenBitPng, WidensEveryLevelToTheNearestAndReadsItBack) {
  EXPECT_EQ(Png16FromWorld16(0), 0);
  EXPECT_EQ(Png16FromWorld16(32768), 65535);  // white stays white
  EXPECT_EQ(Png16FromWorld16(16384), 32768);  // 32767.5 rounds up
  for (uint32_t v = 0; v <= 32768; ++v) {
    const uint16_t wide = Png16FromWorld16(static_cast<uint16_t>(v));
    ASSERT_LE(std::fabs(wide - v * 65535.0 / 32768.0), 0.5) << v;
    ASSERT_EQ(World16FromPng16(wide), v);
  }
}

TEST(Progress, ShowsFramesRateAndTimeLeft) {
  EXPECT_EQ(FormatProgress(0, 120, 0.0), "  0/120 frames");
  EXPECT_EQ(FormatProgress(30, 120, 10.0), " 30/120 frames  3 frames/s  0:30 left");
  EXPECT_EQ(FormatProgress(120, 120, 3725.0), "120/120 frames  0.0322 frames/s  1:02:05 in all");
}

}  // namespace
}  // namespace vortelle::test
