// The Windows build of vortelle, cross-built with mingw, run under Wine with
// the Windows build of the plug-in: the same frames as the Linux build, in
// every format, read back by oiiotool; file names beyond ASCII for output,
// folders, presets and the plug-in; and a help that offers what this build
// writes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/oiio_image.h"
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
    // Wine's own diagnostics (its prefix starting up: no display, no tray)
    // share the program's standard error; the tests read only the program's.
    setenv("WINEDEBUG", "-all", 1);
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

// EXR, TIFF and JPEG come from other libraries on Windows (tinyexr, and
// libtiff and libjpeg-turbo built from Debian's sources), so each file must
// read as the Linux build's does — format, channels, sample type and
// compression — and hold the same samples, for every flow type.
TEST_F(WindowsBuild, WritesEveryFormatAsTheLinuxBuildDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"float.exr", {}},
      {"half.exr", {"--depth", "16"}},
      {"float-piz.exr", {"--compression", "piz"}},
      {"half-piz.exr", {"--depth", "16", "--compression", "piz"}},
      {"half-none.exr", {"--depth", "16", "--compression", "none"}},
      {"levels.exr", {"--depth", "8"}},
      {"8.tif", {}},
      {"16.tif", {"--depth", "16"}},
      {"float.tif", {"--depth", "32"}},
      {"float-lzw.tif", {"--depth", "32", "--compression", "lzw"}},
      {"q90.jpg", {"--quality", "90"}},
  };
  const TempFolder folder;
  for (const char* flowType : {"directional", "swirl", "turbulence"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(flowType) + " " + c.name);
      // 61 rows: a last EXR chunk of 13 lines (ZIP) or 29 (PIZ).
      const std::vector<std::string> args =
          Concat(Concat({"--width", "47", "--height", "61", "--flow-type", flowType}, kLookOptions), c.options);
      const std::string windowsFile = folder.Path(std::string("windows-") + flowType + "-" + c.name);
      const std::string linuxFile = folder.Path(std::string("linux-") + flowType + "-" + c.name);
      const RunResult windows = RunProgram(WindowsVortelle(), Concat({"render", "-o", windowsFile}, args));
      ASSERT_EQ(windows.status, 0) << windows.err;
      const RunResult linux = RunVortelle(Concat({"render", "-o", linuxFile}, args));
      ASSERT_EQ(linux.status, 0) << linux.err;
      const OiioImage fromWindows = ReadWithOiio(windowsFile), fromLinux = ReadWithOiio(linuxFile);
      EXPECT_EQ(fromWindows.format, fromLinux.format);
      EXPECT_EQ(fromWindows.type, fromLinux.type);
      EXPECT_EQ(fromWindows.channels, fromLinux.channels);
      EXPECT_EQ(fromWindows.compression, fromLinux.compression);
      EXPECT_EQ(fromWindows.width, 47);
      EXPECT_EQ(fromWindows.height, 61);
      EXPECT_TRUE(fromWindows.samples == fromLinux.samples);
      // oiiotool's own comparison, failing on any difference at all.
      const RunResult diff =
          RunProgram(OiiotoolProgram(), {"--fail", "0", "--failpercent", "0", "--diff", windowsFile, linuxFile});
      EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    }
  }
}

// Videos through ffmpeg.exe, here a mingw-built stand-in that checks the
// pipe protocol and keeps the frames it was given: they must be the Linux
// build's loop frames, in order.
TEST_F(WindowsBuild, FeedsFfmpegExeTheLinuxBuildsFramesOverThePipe) {
  const TempFolder folder;
  const std::string fakeFfmpeg = "Z:" + std::string(VORTELLE_WINDOWS_BUILD) + "/tests/windows/fake_ffmpeg.exe";
  const std::vector<std::string> args = Concat({"loop", "--frames", "3", "--width", "16", "--height", "12"}, kLookOptions);
  RunResult run = RunProgram(WindowsVortelle(), Concat(args, {"-o", "loop.mp4"}),
                             RunOptions{folder.path(), {"VORTELLE_FFMPEG=" + fakeFfmpeg}, ""});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(Concat(args, {"-o", "linux_#.png"}), folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string expected = "16x12 3 libx264\n";
  for (int k = 0; k < 3; ++k)
    for (const double sample : ReadPng(folder.Path("linux_" + std::to_string(k) + ".png")).samples)
      expected += static_cast<char>(sample);
  EXPECT_TRUE(ReadFile(folder.Path("loop.mp4")) == expected) << "the frames ffmpeg.exe received differ";

  // A missing ffmpeg and a failing one: one line each, no video left.
  run = RunProgram(WindowsVortelle(), Concat(args, {"-o", "none.webm"}),
                   RunOptions{folder.path(), {"VORTELLE_FFMPEG=no-such-ffmpeg.exe"}, ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("vortelle: cannot write \"none.webm\": the program no-such-ffmpeg.exe was not found; videos are "
                         "made by ffmpeg (ffmpeg.exe on the PATH, or named by VORTELLE_FFMPEG)"),
            std::string::npos)
      << run.err;
  run = RunProgram(WindowsVortelle(), Concat(args, {"-o", "failed.mov"}),
                   RunOptions{folder.path(), {"VORTELLE_FFMPEG=" + fakeFfmpeg, "FAKE_FFMPEG_FAIL=1"}, ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write \"failed.mov\": ffmpeg failed (exit status 1): fake ffmpeg: Unknown encoder "
                         "'prores_ks'"),
            std::string::npos)
      << run.err;
  std::vector<std::string> expectedFiles = {"linux_0.png", "linux_1.png", "linux_2.png", "loop.mp4"};
  EXPECT_EQ(folder.Files(), expectedFiles);
}

// A plug-in file Windows cannot load: the system's message, filled in.
TEST_F(WindowsBuild, FillsInTheSystemsMessageForAPlugInItCannotLoad) {
  const TempFolder folder;
  WriteFile(folder.Path("whalf.aex"), std::string(512, 'x'));
  for (const char* plugin : {"whalf.aex", VORTELLE_PLUGIN_SO}) {
    const RunResult run = RunProgram(WindowsVortelle(), {"info", "--plugin", plugin}, folder.path());
    EXPECT_EQ(run.status, 1) << plugin;
    EXPECT_NE(run.err.find(std::string("vortelle: cannot load plug-in ") + plugin + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('%'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

// Messages and help write what cmd takes: %VORTELLE_PLUGIN%, and a frame
// number a .bat file does not eat.
TEST_F(WindowsBuild, SpeaksCmdsLanguage) {
  const TempFolder folder;
  RunResult run = RunProgram(WindowsVortelle(), {"info", "--plugin", "none.aex"}, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("name another with --plugin FILE or %VORTELLE_PLUGIN%)"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("MediaCore\\Vortelle and MediaCore folders"), std::string::npos) << run.err;
  run = RunProgram(WindowsVortelle(), {"loop", "--frames", "2", "-o", "frames.png"}, folder.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("has no frame number: write #### (or %04d, %%04d in a .bat file) where it goes"),
            std::string::npos) << run.err;
  run = RunProgram(WindowsVortelle(), {"help", "loop"});
  EXPECT_NE(run.out.find("%%04d in a .bat file) is the frame number"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("%VORTELLE_PLUGIN%"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("$VORTELLE_PLUGIN"), std::string::npos) << run.out;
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

TEST_F(WindowsBuild, OffersWhatItWritesAndServes) {
  RunResult run = RunProgram(WindowsVortelle(), {"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Read from     property list"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Match name    Braxo_Vortelle"), std::string::npos) << run.out;

  run = RunProgram(WindowsVortelle(), {"help"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("studio"), std::string::npos) << run.out;
  run = RunProgram(WindowsVortelle(), {"help", "render"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* offered : {"PNG 8 (default) or 16", "EXR 32 (float, default), 16 (half)", "TIFF 8 (default), 16 or 32",
                              "EXR zip (default), piz or none", "--quality", "--flow-type ITEM"})
    EXPECT_NE(run.out.find(offered), std::string::npos) << offered << " not in\n" << run.out;
  EXPECT_EQ(run.out.find("dwaa"), std::string::npos) << run.out;  // tinyexr writes no DWAA
  run = RunProgram(WindowsVortelle(), {"help", "loop"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(".mp4"), std::string::npos) << run.out;

  const TempFolder folder;
  run = RunProgram(WindowsVortelle(), {"--compression", "dwaa", "-o", folder.Path("map.exr")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--compression \"dwaa\": exr files take zip, piz or none"), std::string::npos) << run.err;
  run = RunProgram(WindowsVortelle(), {"--depth", "32", "-o", folder.Path("map.png")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--depth 32: png files take --depth 8 or 16"), std::string::npos) << run.err;
  EXPECT_EQ(folder.Files(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vortelle::test
