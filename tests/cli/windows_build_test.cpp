// The Windows build of vortelle, cross-built with mingw, run under Wine with
// the Windows build of the plug-in: the same frames as the Linux build, in 8-
// and 16-bit PNG; file names beyond ASCII for output, folders, presets and the
// plug-in; and a help that offers only what this build writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

std::string WindowsVortelle() {
  const std::string folder = VORTELLE_WINDOWS_BUILD;
  return folder.empty() ? "" : folder + "/vortelle.exe";
}

class WindowsBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (WindowsVortelle().empty()) GTEST_SKIP() << "no Windows build configured (VORTELLE_WINDOWS_BUILD_DIR)";
    // The default preset always names build/windows, built or not.
    if (!std::filesystem::exists(WindowsVortelle()))
      GTEST_SKIP() << "no Windows build at " << VORTELLE_WINDOWS_BUILD
                   << " (cmake --preset windows && cmake --build --preset windows)";
  }
};

void ExpectSamePixels(const std::string& a, const std::string& b) {
  const Image first = ReadPng(a), second = ReadPng(b);
  EXPECT_EQ(first.bitDepth, second.bitDepth);
  ASSERT_EQ(first.channels, second.channels);
  ASSERT_EQ(first.samples.size(), second.samples.size());
  int differing = 0;
  for (size_t i = 0; i < first.samples.size(); ++i) differing += first.samples[i] == second.samples[i] ? 0 : 1;
  EXPECT_EQ(differing, 0) << a << " and " << b;
}

TEST_F(WindowsBuild, RendersTheSameFramesAsTheLinuxBuild) {
  const TempFolder folder;
  for (const char* flowType : {"directional", "swirl", "turbulence"}) {
    for (const char* depth : {"8", "16"}) {
      SCOPED_TRACE(std::string(flowType) + " " + depth);
      const std::vector<std::string> args =
          Concat({"--width", "64", "--height", "40", "--depth", depth}, Concat(kLookOptions, {"--flow-type", flowType}));
      const std::string name = std::string(flowType) + depth + ".png";
      const RunResult windows = RunProgram(WindowsVortelle(), Concat({"render", "-o", folder.Path("windows-" + name)}, args));
      ASSERT_EQ(windows.status, 0) << windows.err;
      const RunResult linux = RunVortelle(Concat({"render", "-o", folder.Path("linux-" + name)}, args));
      ASSERT_EQ(linux.status, 0) << linux.err;
      ExpectSamePixels(folder.Path("windows-" + name), folder.Path("linux-" + name));
    }
  }
}

// One frame spread over the Windows build's own threads, under Wine.
TEST_F(WindowsBuild, SpreadsAFrameOverThreadsWithTheLinuxBytes) {
  const TempFolder folder;
  const std::vector<std::string> args = Concat({"--width", "301", "--height", "203"}, kLookOptions);
  const RunResult linux = RunVortelle(Concat({"render", "--threads", "1", "-o", folder.Path("linux.png")}, args));
  ASSERT_EQ(linux.status, 0) << linux.err;
  for (const char* threads : {"1", "3"}) {
    const std::string file = folder.Path(std::string("windows-") + threads + ".png");
    const RunResult windows = RunProgram(WindowsVortelle(), Concat({"render", "--threads", threads, "-o", file}, args));
    ASSERT_EQ(windows.status, 0) << windows.err;
    ExpectSamePixels(file, folder.Path("linux.png"));
  }
}

TEST_F(WindowsBuild, WritesAndReadsFileNamesBeyondAscii) {
  const TempFolder folder;
  const std::string name = "ünï 日本";
  std::filesystem::create_directory(folder.Path("plüg 日本"));
  std::filesystem::copy_file(std::string(VORTELLE_WINDOWS_BUILD) + "/Vortelle.aex", folder.Path("plüg 日本/Vortelle.aex"));

  // An output in a folder to be made, a preset saved, both by name beyond ASCII.
  RunResult run = RunProgram(WindowsVortelle(), Concat({"--width", "32", "--height", "16", "--plugin", "plüg 日本/Vortelle.aex",
                                                        "--save-preset", "prèset 日本.json", "-o", name + "/" + name + ".png"},
                                                       kLookOptions),
                             folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(std::filesystem::exists(folder.Path(name + "/" + name + ".png")));
  ASSERT_TRUE(std::filesystem::exists(folder.Path("prèset 日本.json")));
  // The preset read back, through the same names.
  run = RunProgram(WindowsVortelle(), {"--preset", "prèset 日本.json", "-o", "from preset.png"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(Concat({"--width", "32", "--height", "16", "-o", "linux.png"}, kLookOptions), folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectSamePixels(folder.Path(name + "/" + name + ".png"), folder.Path("linux.png"));
  ExpectSamePixels(folder.Path("from preset.png"), folder.Path("linux.png"));

  // Messages name such files as they are.
  run = RunProgram(WindowsVortelle(), {"--preset", "nïx 日本.json", "-o", "x.png"}, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot read preset nïx 日本.json: No such file or directory"), std::string::npos) << run.err;
}

TEST_F(WindowsBuild, OffersOnlyWhatItWrites) {
  RunResult run = RunProgram(WindowsVortelle(), {"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Read from     property list"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Match name    Braxo_Vortelle"), std::string::npos) << run.out;

  for (const char* command : {"render", "loop"}) {
    SCOPED_TRACE(command);
    run = RunProgram(WindowsVortelle(), {"help", command});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("PNG 8 (default) or 16"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--flow-type ITEM"), std::string::npos) << run.out;
    for (const char* absent : {".exr", "EXR", ".tif", "TIFF", ".jpg", "--quality", "--compression", ".mp4", "video", "--fps"})
      EXPECT_EQ(run.out.find(absent), std::string::npos) << absent << " in\n" << run.out;
  }

  const TempFolder folder;
  run = RunProgram(WindowsVortelle(), {"-o", folder.Path("map.exr")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("this build of vortelle does not write exr files; it writes .png"), std::string::npos) << run.err;
  run = RunProgram(WindowsVortelle(), {"--depth", "32", "-o", folder.Path("map.png")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--depth 32: png files take --depth 8 or 16"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vortelle::test
