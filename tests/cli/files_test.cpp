// Where vortelle writes: folders made as needed, standard output for pipes,
// and numbers read as decimal, to the exact ends of their ranges.
#include <gtest/gtest.h>

#include "cli/param_text.h"
#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

TEST(Files, MissingFoldersAreMadeAsTheReadmeShows) {
  const TempFolder folder;
  const RunResult run = RunVortelle(
      {"loop", "--frames", "3", "--width", "16", "--height", "9", "--quiet", "-o", "frames/deeper/marble_####.png"},
      folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(folder.path()), (std::vector<std::string>{"frames", "frames/deeper", "frames/deeper/marble_0000.png",
                                                                  "frames/deeper/marble_0001.png",
                                                                  "frames/deeper/marble_0002.png"}));
}

TEST(Files, StandardOutputCarriesTheSameBytesAsAFile) {
  const TempFolder folder;
  struct Case {
    std::vector<std::string> toFile, toOutput;
  } cases[] = {
      {{"-o", "a.png"}, {"-o", "-"}},
      {{"-o", "a.exr", "--depth", "16"}, {"-o", "-", "--format", "exr", "--depth", "16"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toFile[1]);
    const std::vector<std::string> size = {"--width", "24", "--height", "10"};
    ASSERT_EQ(RunVortelle(Concat(size, c.toFile), folder.path()).status, 0);
    const RunResult piped = RunVortelle(Concat(size, c.toOutput), folder.path());
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, ReadFile(folder.Path(c.toFile[1])));
  }
  // A loop to standard output: the frames one after another, in order.
  const RunResult frames = RunVortelle({"loop", "--frames", "3", "--jobs", "2", "--width", "24", "--height", "10", "-o", "f_#.png"},
                                       folder.path());
  ASSERT_EQ(frames.status, 0) << frames.err;
  const RunResult piped = RunVortelle({"loop", "--frames", "3", "--jobs", "2", "--width", "24", "--height", "10", "-o", "-"});
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, ReadFile(folder.Path("f_0.png")) + ReadFile(folder.Path("f_1.png")) + ReadFile(folder.Path("f_2.png")));
}

TEST(Numbers, AreDecimalWithLeadingZerosMeaningNothing) {
  const TempFolder folder;
  RunResult run = RunVortelle({"--width", "008", "--height", "0720", "-o", folder.Path("a.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("a.png")).width, 8);
  EXPECT_EQ(ReadPng(folder.Path("a.png")).height, 720);  // not 464, as octal would read it
  run = RunVortelle({"loop", "--frames", "010", "--width", "4", "--height", "4", "-o", folder.Path("f/f_##.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(folder.Path("f")).size(), 10u);
  run = RunVortelle({"loop", "--frames", "048", "--range", "047", "--width", "4", "--height", "4", "-o", folder.Path("g/f_##.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(folder.Path("g")), std::vector<std::string>{"f_47.png"});
}

// The ends of the documented ranges are inside them.
TEST(Numbers, TheEndsOfTheRangesAreAccepted) {
  const TempFolder folder;
  // The host's fixed point holds exactly -32768: the frame is the in-process one.
  RunResult run = RunVortelle({"--offset", "-32768,0", "--width", "16", "--height", "8", "-o", folder.Path("o.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  ParamValues values = DefaultValues(Plugin().decls, 16, 8);
  values[ParamIndex("Offset")] = {-32768, 0};
  const PixelFrame frame = RenderEffectFrame(Plugin(), values, 16, 8, 8);
  std::vector<double> expected;
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x) expected.push_back(PixelAt(frame, x, y)[1]);
  EXPECT_EQ(ReadPng(folder.Path("o.png")).samples, expected);

  // A million frames, of which the last two, the last being phase 360 * 999999 / 1000000.
  run = RunVortelle({"loop", "--frames", "1000000", "--range", "999998-999999", "--width", "16", "--height", "8",
                     "-o", folder.Path("m/f_%d.exr")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(folder.Path("m")), (std::vector<std::string>{"f_999998.exr", "f_999999.exr"}));
  run = RunVortelle({"--animation-phase", FormatNumber(360.0 * 999999 / 1000000), "--width", "16", "--height", "8",
                     "-o", folder.Path("last.exr")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadExr(folder.Path("m/f_999999.exr")).samples, ReadExr(folder.Path("last.exr")).samples);

  // Width and height at 1 and the loop's own last frame as its range.
  run = RunVortelle({"loop", "--frames", "4", "--range", "3-3", "--width", "1", "--height", "1", "-o", folder.Path("r/f_#.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(folder.Path("r")), std::vector<std::string>{"f_3.png"});
}

}  // namespace
}  // namespace vortelle::test
