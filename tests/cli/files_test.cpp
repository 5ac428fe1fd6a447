// Where vortelle writes: folders made as needed, standard output for pipes,
// and numbers read as decimal, to the exact ends of their ranges.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "jobs/param_text.h"
#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"
#include "writers/number_text.h"

namespace vortelle::test {
namespace {

// The id of a process that has ended: one started and waited for.
pid_t DeadProcessId() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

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

// A frame number in a folder's name gives every frame its own folder,
// wherever the number stands in the path.
TEST(Files, AFrameNumberInAFolderNameMakesEachFramesFolders) {
  struct Case {
    const char* pattern;
    std::vector<std::string> files;
  } cases[] = {
      {"shot_%02d/beauty.png", {"shot_00/beauty.png", "shot_01/beauty.png", "shot_02/beauty.png"}},
      {"take_#/f.png", {"take_0/f.png", "take_1/f.png", "take_2/f.png"}},
      {"out/#/deeper/f.png", {"out/0/deeper/f.png", "out/1/deeper/f.png", "out/2/deeper/f.png"}},
  };
  for (const Case& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(c.pattern) + " --jobs " + jobs);
      const TempFolder folder;
      const RunResult run = RunVortelle(
          {"loop", "--frames", "3", "--jobs", jobs, "--width", "16", "--height", "16", "-o", c.pattern}, folder.path());
      ASSERT_EQ(run.status, 0) << run.err;
      std::vector<std::string> files;
      for (const std::string& name : FilesUnder(folder.path()))
        if (name.find(".png") != std::string::npos) files.push_back(name);
      EXPECT_EQ(files, c.files);
    }
  }
}

// A run killed outright (SIGKILL) leaves its hidden temporary files; the next
// run writing into that folder removes those whose process has gone, and
// nothing else.
TEST(Files, TemporaryFilesOfKilledRunsAreRemovedByTheNextRun) {
  const TempFolder folder;
  const std::string gone = std::to_string(DeadProcessId());
  const std::string alive = std::to_string(getpid());
  const std::vector<std::string> removed = {".f_101.png.tmp-" + gone + "-102", ".loop.mp4.tmp-" + gone};
  const std::vector<std::string> kept = {".f_102.png.tmp-" + alive + "-7", ".notes.tmp-" + gone + "-x",
                                         "f_103.png.tmp-" + gone + "-1", ".f.png.tmp-" + gone + "-1-2", "mine.txt"};
  for (const std::vector<std::string>* names : {&removed, &kept})
    for (const std::string& name : *names) WriteFile(folder.Path(name), "partial");
  const RunResult run = RunVortelle({"-o", "new.png", "--width", "8", "--height", "8"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(folder.Path(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder.Path(name))) << name;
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

// Spaces around a number mean nothing, for every number vortelle reads.
TEST(Numbers, SpacesAroundANumberAreIgnoredEverywhere) {
  const TempFolder folder;
  RunResult run = RunVortelle({"loop", "--frames", " 2", "--range", "0 - 1 ", "--jobs", " 1", "--threads", "2 ", "--width",
                               " 16", "--height", "8 ", "--offset", " 1, 2", "--scale", " 3 ", "--random-seed", "\t5",
                               "--flow-type", " 2", "--depth", " 16", "-o", folder.Path("spaced_#.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle({"loop", "--frames", "2", "--width", "16", "--height", "8", "--offset", "1,2", "--scale", "3",
                     "--random-seed", "5", "--flow-type", "2", "--depth", "16", "-o", folder.Path("plain_#.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* k : {"0", "1"})
    EXPECT_EQ(ReadFile(folder.Path(std::string("spaced_") + k + ".png")), ReadFile(folder.Path(std::string("plain_") + k + ".png")));
  // Spaces inside a number still make it something else.
  run = RunVortelle({"--width", "1 6", "-o", folder.Path("bad.png")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--width \"1 6\" is not a whole number"), std::string::npos) << run.err;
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
