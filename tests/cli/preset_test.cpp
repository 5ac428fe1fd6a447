// Presets: what --save-preset writes, --preset reads back to the same frame,
// and options on the command line win over the preset.
#include <fstream>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

const std::vector<std::string> kSmall = {"render", "--width", "40", "--height", "24"};

TEST(Preset, SavedValuesReadBackToTheSameFrameAndTheSameFile) {
  const TempFolder folder;
  RunResult run = RunVortelle(Concat(Concat(kSmall, kLookOptions), {"--save-preset", folder.Path("look.json"), "-o", folder.Path("a.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string saved = ReadFile(folder.Path("look.json"));
  for (const char* expected : {"\"Flow Type\": \"Swirl\"", "\"Random Seed\": 17", "\"Offset\": [", "\"Animation Phase\": 123.4"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in\n" << saved;

  run = RunVortelle(Concat(kSmall, {"--preset", folder.Path("look.json"), "--save-preset", folder.Path("again.json"), "-o",
                                    folder.Path("b.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("b.png")).samples, ReadPng(folder.Path("a.png")).samples);
  EXPECT_EQ(ReadFile(folder.Path("again.json")), saved);
}

TEST(Preset, CommandLineOptionsWinOverThePreset) {
  const TempFolder folder;
  std::ofstream(folder.Path("p.json")) << R"({"Scale": 3, "Random Seed": 5, "Flow Type": 3})";
  RunResult run = RunVortelle(Concat(kSmall, {"--preset", folder.Path("p.json"), "--scale", "4", "-o", folder.Path("a.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(Concat(kSmall, {"--scale", "4", "--random-seed", "5", "--flow-type", "turbulence", "-o", folder.Path("b.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(Concat(kSmall, {"--scale", "3", "--random-seed", "5", "--flow-type", "turbulence", "-o", folder.Path("c.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("a.png")).samples, ReadPng(folder.Path("b.png")).samples);
  EXPECT_NE(ReadPng(folder.Path("a.png")).samples, ReadPng(folder.Path("c.png")).samples);
}

}  // namespace
}  // namespace vortelle::test
