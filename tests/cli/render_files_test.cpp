// `vortelle render` end to end: the file's pixels equal the frame rendered in
// process, in every format and depth, read back with the writing libraries.
#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "cli/image_pixels.h"
#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

constexpr int32_t kWidth = 41, kHeight = 29;

uint16_t Red16(const PixelFrame& frame, int32_t x, int32_t y) {
  uint16_t value;
  std::memcpy(&value, PixelAt(frame, x, y) + 2, sizeof value);
  return value;
}

struct FileCase {
  const char* file;
  const char* depthOption;  // empty: the format's default
  int depth;                // the world the file must come from
};

TEST(RenderFiles, PixelsEqualTheInProcessRenderInEveryFormatAndDepth) {
  const FileCase cases[] = {
      {"a.png", "", 8}, {"b.png", "16", 16}, {"c.exr", "", 32}, {"d.exr", "16", 16}, {"e.exr", "8", 8},
  };
  const TempFolder folder;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"render", "--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
                                     "-o", folder.Path(c.file)};
    if (*c.depthOption) args = Concat(args, {"--depth", c.depthOption});
    const RunResult run = RunVortelle(Concat(args, kLookOptions));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const Image image = ReadImage(folder.Path(c.file));
    const PixelFrame frame = RenderEffectFrame(Plugin(), LookValues(kWidth, kHeight), kWidth, kHeight, c.depth);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    ASSERT_EQ(image.channels, std::vector<std::string>{"Y"});  // opaque gray: one channel
    const bool exr = std::strstr(c.file, ".exr") != nullptr;
    EXPECT_EQ(image.bitDepth, exr ? 32 : c.depth);
    int mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const double sample = image.samples[static_cast<size_t>(y) * kWidth + x];
        bool same;
        if (exr) {
          same = sample == static_cast<double>(ChannelAsFloat(frame, x, y, 1));
        } else if (c.depth == 16) {
          same = sample == Png16FromWorld16(Red16(frame, x, y)) &&
                 World16FromPng16(static_cast<uint16_t>(sample)) == Red16(frame, x, y);
        } else {
          same = sample == PixelAt(frame, x, y)[1];
        }
        mismatches += same ? 0 : 1;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"a.png", "b.png", "c.exr", "d.exr", "e.exr"}));
}

TEST(RenderFiles, PlainVortelleWritesTheDefaultPictureToVortellePng) {
  const TempFolder folder;
  const RunResult run = RunVortelle({}, folder.Path(""));
  ASSERT_EQ(run.status, 0) << run.err;
  const Image image = ReadPng(folder.Path("vortelle.png"));
  EXPECT_EQ(image.width, 1920);
  EXPECT_EQ(image.height, 1080);
  EXPECT_EQ(image.bitDepth, 8);
  const PixelFrame frame = RenderEffectFrame(Plugin(), DefaultValues(Plugin().decls, 1920, 1080), 1920, 1080, 8);
  int mismatches = 0;
  for (int32_t y = 0; y < 1080; y += 7)
    for (int32_t x = 0; x < 1920; x += 7)
      mismatches += image.samples[static_cast<size_t>(y) * 1920 + x] == PixelAt(frame, x, y)[1] ? 0 : 1;
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"vortelle.png"});
}

// sin and cos of 360° in single precision are not exactly those of 0°, so the
// loop's end is the start only to within their last bits.
TEST(RenderFiles, PhaseOf360EqualsPhase0WithinTheLastBitsOfSineAndCosine) {
  const TempFolder folder;
  for (const char* phase : {"0", "360"}) {
    const RunResult run = RunVortelle(Concat({"render", "--width", "96", "--height", "54", "-o",
                                              folder.Path(std::string(phase) + ".exr")},
                                             Concat(kLookOptions, {"--animation-phase", phase})));
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const Image start = ReadExr(folder.Path("0.exr"));
  const Image end = ReadExr(folder.Path("360.exr"));
  ASSERT_EQ(start.samples.size(), end.samples.size());
  double largest = 0;
  for (size_t i = 0; i < start.samples.size(); ++i) largest = std::max(largest, std::fabs(start.samples[i] - end.samples[i]));
  std::printf("largest difference between phase 0 and 360: %.3g\n", largest);
  RecordProperty("largest_difference", std::to_string(largest));
  EXPECT_LE(largest, 1e-5);
}

}  // namespace
}  // namespace vortelle::test
