// `vortelle info`, --help and --version say what the plug-in declared: the
// options come from the loaded binary, not from a table of vortelle's own.
#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

void ExpectAll(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

TEST(Info, ShowsIdentityAndTheDeclaredParameters) {
  const RunResult run = RunVortelle({"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAll(run.out, {"Display name  Vortelle", "Match name    Braxo_Vortelle", "Category      Generate",
                      "Version       1.0.0", "0x06000440 (USE_OUTPUT_EXTENT, PIX_INDEPENDENT, DEEP_COLOR_AWARE",
                      "0x08000000 (SUPPORTS_THREADED_RENDERING)", "Read from     registration",
                      "An effect that generates fluid-like grayscale maps."});
  // One row per parameter, with its option, type, ranges, default and items.
  ExpectAll(run.out, {"2   Scale                --scale                float slider  0.1 to 100   0.1 to 10     5",
                      "4   Flow Type            --flow-type            popup         1 to 3                     "
                      "Directional         Directional|Swirl|Turbulence",
                      "12  Random Seed          --random-seed          slider        0 to 9999    0 to 9999     0",
                      "13  Animation Phase      --animation-phase      angle         any"});
}

TEST(Info, HelpListsTheOptionsOfWhicheverPluginIsLoaded) {
  RunResult run = RunVortelle({"--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAll(run.out, {"--offset X,Y", "--scale NUMBER", "--base-noise-scale", "--flow-type ITEM", "--flow-angle",
                      "--flow-strength", "--flow-scale", "--maximum-sharpness", "--sharpness-density",
                      "--sharpness-map-scale", "--contrast", "--random-seed", "--animation-phase",
                      "Directional, Swirl or Turbulence", "Examples:", "vortelle loop --frames 120"});
  // A plug-in that declares only an angle gets only that option.
  run = RunVortelle({"--plugin", FAKE_RENDER_ERROR, "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("--animation-phase NUMBER"), std::string::npos);
  EXPECT_EQ(run.out.find("--scale NUMBER"), std::string::npos);
}

TEST(Info, VersionNamesTheCommandAndThePlugin) {
  const RunResult run = RunVortelle({"--version"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAll(run.out, {"vortelle 1.0.0", "plug-in Vortelle 1.0.0 (develop, build 1)"});
}

}  // namespace
}  // namespace vortelle::test
