// The Windows build of vortelle, cross-built with mingw, run under Wine with
// the Windows build of the plug-in: the same frames as the Linux build.
#include <cstdio>
#include <cstdlib>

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
  }
};

TEST_F(WindowsBuild, RendersTheSameFramesAsTheLinuxBuild) {
  const TempFolder folder;
  for (const char* flowType : {"directional", "swirl", "turbulence"}) {
    SCOPED_TRACE(flowType);
    const std::vector<std::string> args =
        Concat({"--width", "64", "--height", "40"}, Concat(kLookOptions, {"--flow-type", flowType}));
    const std::string windowsFile = folder.Path(std::string("windows-") + flowType + ".png");
    const std::string linuxFile = folder.Path(std::string("linux-") + flowType + ".png");
    const RunResult windows = RunProgram(WindowsVortelle(), Concat({"render", "-o", windowsFile}, args));
    ASSERT_EQ(windows.status, 0) << windows.err;
    const RunResult linux = RunVortelle(Concat({"render", "-o", linuxFile}, args));
    ASSERT_EQ(linux.status, 0) << linux.err;
    const Image a = ReadPng(windowsFile), b = ReadPng(linuxFile);
    ASSERT_EQ(a.channels, b.channels);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    int differing = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) differing += a.samples[i] == b.samples[i] ? 0 : 1;
    std::printf("%s: %d of %zu samples differ between the Windows and Linux builds\n", flowType, differing,
                a.samples.size());
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(WindowsBuild, ReadsThePropertyListAndOffersOnly8BitPng) {
  RunResult run = RunProgram(WindowsVortelle(), {"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Read from     property list"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Match name    Braxo_Vortelle"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--flow-type"), std::string::npos) << run.out;

  const TempFolder folder;
  run = RunProgram(WindowsVortelle(), {"-o", folder.Path("map.exr")});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("does not write exr files"), std::string::npos) << run.err;
  run = RunProgram(WindowsVortelle(), {"--depth", "16", "-o", folder.Path("map.png")});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("8-bit PNG only"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vortelle::test
