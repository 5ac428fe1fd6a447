// The command's parts on their own: frame patterns, decimal numbers, the
// value parser against real declarations, suggestions, the 16-bit widening
// and the progress line.
#include <cmath>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "jobs/frame_pattern.h"
#include "jobs/param_text.h"
#include "jobs/progress.h"
#include "jobs/suggest.h"
#include "tests/cli/in_process.h"
#include "writers/cli_error.h"
#include "writers/image_pixels.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"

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
    EXPECT_THROW(ParseFramePattern(bad), CliError) << bad;
}

TEST(FramePatterns, PaddedNumbersMustHoldTheLastFrame) {
  EXPECT_NO_THROW(CheckPatternDigits("f_##.png", ParseFramePattern("f_##.png"), 99));
  EXPECT_THROW(CheckPatternDigits("f_##.png", ParseFramePattern("f_##.png"), 100), CliError);
  EXPECT_THROW(CheckPatternDigits("f_%03d.png", ParseFramePattern("f_%03d.png"), 1000), CliError);
  EXPECT_NO_THROW(CheckPatternDigits("f_%d.png", ParseFramePattern("f_%d.png"), 999999));  // unpadded: any width
}

TEST(NumberText, ReadsDecimalOnlyAndSaysWhyNot) {
  struct Case {
    const char* text;
    std::optional<long long> whole;
    std::optional<double> decimal;
    const char* why;  // for the whole number
  };
  const Case cases[] = {
      {"720", 720, 720, ""},
      {"0720", 720, 720, ""},  // leading zeros mean nothing (not octal)
      {"010", 10, 10, ""},
      {"048", 48, 48, ""},
      {"+7", 7, 7, ""},
      {"-3", -3, -3, ""},
      {"2.5", std::nullopt, 2.5, "is not a whole number"},
      {"1e3", std::nullopt, 1000, "is not a whole number"},
      {"0x40", std::nullopt, std::nullopt, "is hex: write numbers in decimal"},
      {"-0X1f", std::nullopt, std::nullopt, "is hex: write numbers in decimal"},
      {"0o17", std::nullopt, std::nullopt, "is octal: write numbers in decimal"},
      {"0b101", std::nullopt, std::nullopt, "is binary: write numbers in decimal"},
      {"", std::nullopt, std::nullopt, "is empty: a number is needed"},
      {"12px", std::nullopt, std::nullopt, "is not a whole number"},
      {" 5 ", 5, 5, ""},  // spaces around a number mean nothing
      {"1 6", std::nullopt, std::nullopt, "is not a whole number"},
      {"-", std::nullopt, std::nullopt, "is not a whole number"},
      {"inf", std::nullopt, std::nullopt, "is not a finite number"},
      {"1e999", std::nullopt, std::nullopt, "is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadWholeNumber(c.text), c.whole);
    EXPECT_EQ(ReadDecimalNumber(c.text), c.decimal);
    if (!c.whole) { EXPECT_EQ(WhyNotANumber(c.text, true), c.why); }
  }
  EXPECT_EQ(ParseWholeOption("--width", "0720", 1, 30000, "pixels"), 720);
  EXPECT_THROW(ParseWholeOption("--width", "99999999999999999999", 1, 30000, "pixels"), CliError);
}

TEST(Suggestions, NameTheClosestKnownNames) {
  const std::vector<std::string> options = {"--width", "--height", "--random-seed", "--flow-type", "--flow-angle",
                                            "--scale", "--base-noise-scale", "--flow-scale"};
  struct Case {
    const char* typed;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"--seed", {"--random-seed"}},          // one of its words
      {"--widht", {"--width"}},               // two letters swapped
      {"--WIDTH", {"--width"}},               // another case
      {"--flow-typ", {"--flow-type"}},        // a letter short
      {"--hegt", {"--height"}},               // two letters short: the most edits allowed
      {"--hxgt", {}},                         // three edits: too far
      {"--scale", {"--scale"}},               // the same name wins over names holding the word
      {"--flow", {"--flow-type", "--flow-angle", "--flow-scale"}},
      {"--glow-intensity", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClosestNames(c.typed, options), c.expected) << c.typed;
  EXPECT_EQ(DidYouMean({"--a", "--b"}), " (did you mean --a or --b?)");
  EXPECT_EQ(DidYouMean({}), "");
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
      {"Offset", "-32768,0", {-32768, 0}},  // the host's fixed point reaches exactly -32768
      {"Random Seed", "0017", {17}},        // decimal, leading zeros or not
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
      {"Flow Angle", "-32768.01"}, {"Offset", "1,2,3"}, {"Offset", ",2"}, {"Random Seed", "0x10"}, {"Scale", "0x1p3"},
  };
  for (const Case& c : cases) {
    const ParamDecl& decl = Plugin().decls[ParamIndex(c.param)];
    EXPECT_THROW(ParseParamValue(decl, c.text), CliError) << c.param << " \"" << c.text << "\"";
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

// A gray frame of 19 x 130 pixels (rows of two whole blocks of the scan and
// a rest; three row groups of the threaded scan) at each depth, then one
// channel of one pixel changed: the frame is no longer opaque gray, wherever
// the pixel lies and however many threads look.
TEST(OpaqueGray, OneChangedChannelAnywhereMakesTheFrameColored) {
  for (int depth : {8, 16, 32}) {
    PixelFrame frame;
    frame.width = 19;
    frame.height = 130;
    frame.depth = depth;
    const int channelBytes = depth / 8;
    frame.rowbytes = 4 * channelBytes * frame.width;
    frame.bytes.resize(static_cast<size_t>(frame.rowbytes) * frame.height);
    auto setChannel = [&](int32_t x, int32_t y, int channel, double value) {
      uint8_t* at = frame.bytes.data() + y * frame.rowbytes + (4 * x + channel) * channelBytes;
      if (depth == 8) *at = static_cast<uint8_t>(value * 255);
      if (depth == 16) {
        const uint16_t v = static_cast<uint16_t>(value * 32768);
        std::memcpy(at, &v, 2);
      }
      if (depth == 32) {
        const float v = static_cast<float>(value);
        std::memcpy(at, &v, 4);
      }
    };
    for (int32_t y = 0; y < frame.height; ++y)
      for (int32_t x = 0; x < frame.width; ++x) {
        setChannel(x, y, 0, 1.0);
        for (int c = 1; c < 4; ++c) setChannel(x, y, c, (x + y) % 5 / 4.0);
      }
    for (int threads : {1, 2}) ASSERT_TRUE(IsOpaqueGray(frame, threads)) << depth << "-bit";

    struct Change {
      int32_t x, y;
      int channel;
    };
    for (const Change& change :
         {Change{0, 0, 0}, Change{2, 0, 1}, Change{9, 64, 2}, Change{18, 129, 3}, Change{15, 7, 0}}) {
      const PixelFrame gray = frame;
      // A level no gray pixel of this frame has in that channel (alpha below white).
      setChannel(change.x, change.y, change.channel, change.channel == 0 ? 0.5 : 0.1);
      for (int threads : {1, 2})
        EXPECT_FALSE(IsOpaqueGray(frame, threads))
            << depth << "-bit, pixel " << change.x << "," << change.y << " channel " << change.channel;
      frame = gray;
    }
  }
  PixelFrame nan;  // a float NaN equals nothing, itself included
  nan.width = nan.height = 1;
  nan.depth = 32;
  nan.rowbytes = 16;
  const float pixel[4] = {1.0f, NAN, NAN, NAN};
  nan.bytes.resize(16);
  std::memcpy(nan.bytes.data(), pixel, 16);
  EXPECT_FALSE(IsOpaqueGray(nan));
}

TEST(Progress, ShowsFramesRateAndTimeLeft) {
  EXPECT_EQ(FormatProgress(0, 120, 0.0), "  0/120 frames");
  EXPECT_EQ(FormatProgress(30, 120, 10.0), " 30/120 frames  3 frames/s  0:30 left");
  EXPECT_EQ(FormatProgress(120, 120, 3725.0), "120/120 frames  0.0322 frames/s  1:02:05 in all");
}

// The time shown on either side of the hour: an hour is 1:00:00, never 60:00.
TEST(Progress, TimesReachHoursAtExactlyAnHour) {
  const struct {
    double seconds;  // in all, for one frame of one
    const char* shown;
  } cases[] = {{59.4, "0:59"}, {3599.0, "59:59"}, {3599.6, "1:00:00"}, {3600.0, "1:00:00"}, {3601.0, "1:00:01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::string line = FormatProgress(1, 1, c.seconds);
    EXPECT_EQ(line.substr(line.rfind("  ") + 2), std::string(c.shown) + " in all") << line;
  }
}

// A quoted value is whole up to the limit and cut just past it, where the
// cut is marked.
TEST(ShownText, ValuesUpToTheLimitAreWholeAndLongerOnesCut) {
  const std::string limit(kShownCharacters, 'v');
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {limit.substr(1), limit.substr(1)},
      {limit, limit},
      {limit + "w", limit + "…"},
      {limit + "wwww", limit + "…"},
      {limit.substr(2) + "é", limit.substr(2) + "é"},  // 59 characters in 60 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(Cut(c.text), c.shown);
    EXPECT_EQ(Quoted(c.text), "\"" + c.shown + "\"");
  }
}

}  // namespace
}  // namespace vortelle::test
