// `vortelle render` end to end: plain vortelle writes the default picture,
// and a loop's end meets its start.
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
