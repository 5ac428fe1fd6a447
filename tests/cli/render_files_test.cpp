// `vortelle render` end to end: plain vortelle writes the default picture,
// and a loop's end meets its start.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"
#include "writers/image_pixels.h"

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

// Valid requests at the edge of what is allowed, and plug-ins that are
// unusual but valid: each writes its file, in the format its name says.
TEST(RenderFiles, EdgesAndUnusualPluginsRender) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // "{dir}" stands for the test's folder
    const char* file;
    std::string magic;  // the format's first bytes
  } cases[] = {
      {"the widest frame", {"--width", "30000", "--height", "1"}, "wide.png", "\x89PNG"},
      {"the tallest frame", {"--width", "1", "--height", "30000"}, "tall.png", "\x89PNG"},
      {"an extension in capitals", {"--width", "8", "--height", "8"}, "OUT.PNG", "\x89PNG"},
      {"an extension in mixed case", {"--width", "8", "--height", "8"}, "out.Exr", std::string("\x76\x2f\x31\x01", 4)},
      {"a long extension in capitals", {"--width", "8", "--height", "8"}, "out.TIFF", std::string("II*\0", 4)},
      {"a JPEG's other spelling", {"--width", "8", "--height", "8"}, "out.JpEg", "\xff\xd8\xff"},
      {"a float frame from a plug-in without deep colour",
       {"--plugin", FAKE_NOT_DEEP, "--width", "8", "--height", "8", "--depth", "32"}, "float.exr",
       std::string("\x76\x2f\x31\x01", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const RunResult run = RunVortelle(Concat(c.args, {"--quiet", "-o", folder.Path(c.file)}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder.Path(c.file)).substr(0, c.magic.size()), c.magic);
    EXPECT_EQ(folder.Files(), std::vector<std::string>{c.file});
  }
}

// A plug-in named without a folder is the file in the working folder, as a
// user typing `--plugin Vortelle.so` beside it means, not a namesake on the
// library path.
TEST(RenderFiles, APluginNamedWithoutAFolderIsTheOneInTheWorkingFolder) {
  const TempFolder folder;
  std::filesystem::create_directory(folder.Path("libraries"));
  std::filesystem::copy_file(VORTELLE_PLUGIN_SO, folder.Path("Vortelle.so"));
  std::filesystem::copy_file(FAKE_OTHER_EFFECT, folder.Path("libraries/Vortelle.so"));
  const RunResult run = RunVortelle({"--plugin", "Vortelle.so", "--width", "8", "--height", "8", "-o", "out.png"},
                                    RunOptions{folder.path(), {"LD_LIBRARY_PATH=" + folder.Path("libraries")}, ""});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(folder.Path("out.png")).substr(0, 4), "\x89PNG");
}

// The host's message holds 255 characters: an about text that long shows whole.
TEST(RenderFiles, AnAboutTextAsLongAsTheHostHoldsShowsWhole) {
  const RunResult run = RunVortelle({"info", "--plugin", FAKE_ABOUT_255});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(std::string(254, 'a') + "Z\n"), std::string::npos) << run.out;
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
