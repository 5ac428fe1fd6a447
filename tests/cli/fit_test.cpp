// --fit cover: the square on the frame's longer side, rendered as the host
// renders a square layer, with the frame cut from its middle, so features
// keep their shape at any frame shape. stretch, the default, is the host's
// own behaviour.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

// The width x height window at (left, top) of a square 8-bit render of side.
std::vector<double> Window(int32_t side, int32_t left, int32_t top, int32_t width, int32_t height) {
  const PixelFrame square = RenderEffectFrame(Plugin(), LookValues(side, side), side, side, 8);
  std::vector<double> samples;
  for (int32_t y = top; y < top + height; ++y)
    for (int32_t x = left; x < left + width; ++x) samples.push_back(PixelAt(square, x, y)[1]);
  return samples;
}

TEST(Fit, CoverCutsTheFrameFromTheMiddleOfTheSquare) {
  struct Case {
    int32_t width, height;
    int32_t left, top;  // of the frame in the square
  } cases[] = {
      {64, 16, 0, 24},  // a 4:1 banner
      {64, 15, 0, 24},  // 49 rows left over: the top margin rounded down
      {18, 64, 23, 0},  // a tall frame
      {17, 64, 23, 0},  // 47 columns left over: the left margin rounded down
      {40, 40, 0, 0},   // a square frame is the square itself
  };
  const TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string file = folder.Path(std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
    const RunResult run = RunVortelle(Concat({"--fit", "cover", "--width", std::to_string(c.width), "--height",
                                              std::to_string(c.height), "-o", file},
                                             kLookOptions));
    ASSERT_EQ(run.status, 0) << run.err;
    const Image image = ReadPng(file);
    ASSERT_EQ(image.width, c.width);
    ASSERT_EQ(image.height, c.height);
    EXPECT_EQ(image.samples, Window(std::max(c.width, c.height), c.left, c.top, c.width, c.height));
  }
}

TEST(Fit, StretchIsTheHostsPictureAndStaysTheDefault) {
  const TempFolder folder;
  for (const std::vector<std::string>& fit : {std::vector<std::string>{}, {"--fit", "stretch"}, {"--fit", "Stretch"}}) {
    const RunResult run = RunVortelle(Concat(Concat({"--width", "64", "--height", "16", "-o", folder.Path("s.png")}, fit), kLookOptions));
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelFrame frame = RenderEffectFrame(Plugin(), LookValues(64, 16), 64, 16, 8);
    std::vector<double> expected;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 64; ++x) expected.push_back(PixelAt(frame, x, y)[1]);
    EXPECT_EQ(ReadPng(folder.Path("s.png")).samples, expected);
  }
  const RunResult bad = RunVortelle({"--fit", "contain", "-o", folder.Path("c.png")});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--fit \"contain\" is not stretch or cover"), std::string::npos) << bad.err;
}

TEST(Fit, LoopsAndPresetsKeepIt) {
  const TempFolder folder;
  RunResult run = RunVortelle(Concat({"loop", "--frames", "2", "--range", "1", "--fit", "cover", "--width", "32", "--height",
                                      "8", "--save-preset", folder.Path("p.json"), "-o", folder.Path("f_#.png")},
                                     kLookOptions));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadFile(folder.Path("p.json")).find("\"Fit\": \"cover\""), std::string::npos);
  run = RunVortelle({"--preset", folder.Path("p.json"), "--animation-phase", "303.4", "-o", folder.Path("again.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("again.png")).samples, ReadPng(folder.Path("f_1.png")).samples);
  EXPECT_EQ(ReadPng(folder.Path("again.png")).height, 8);
}

}  // namespace
}  // namespace vortelle::test
