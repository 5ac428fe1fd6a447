// Looping videos through ffmpeg: each container holds the loop's N frames in
// its codec at the frame size and rate asked for, the decoded frames are the
// rendered ones within the codec's loss, and the last frame flows into the
// first as any frame into the next: no repeated frame, no jump. When ffmpeg
// is missing or fails, one clear line and no partial video.
#include <cmath>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "jobs/loop_render.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

constexpr int kFrames = 12, kWidth = 64, kHeight = 48;

class Videos : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/ffmpeg") || !std::filesystem::exists("/usr/bin/ffprobe"))
      GTEST_FAIL() << "ffmpeg is missing: run scripts/setup";
  }
};

// Mean absolute difference of two gray frames, in 8-bit levels.
double Difference(const std::string& a, const std::string& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
  return sum / static_cast<double>(a.size());
}

// The loop's frames rendered in process, as gray bytes.
std::vector<std::string> RenderedFrames() {
  std::vector<std::string> frames;
  ParamValues values = LookValues(kWidth, kHeight);
  const int phase = ParamIndex("Animation Phase");
  const double start = values[phase].x;
  for (int k = 0; k < kFrames; ++k) {
    values[phase].x = LoopPhase(start, k, kFrames);
    const PixelFrame frame = RenderEffectFrame(Plugin(), values, kWidth, kHeight, 8);
    std::string gray;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) gray += static_cast<char>(PixelAt(frame, x, y)[1]);
    frames.push_back(gray);
  }
  return frames;
}

// A GIF's loop count: the NETSCAPE2.0 application extension's (0 plays
// forever), or none when the file has no such block and plays once. ffprobe
// reports no field for it, so the bytes are read here.
std::optional<int> GifLoopCount(const std::string& gif) {
  const std::string block = std::string("\x21\xFF\x0B", 3) + "NETSCAPE2.0" + std::string("\x03\x01", 2);
  const size_t at = gif.find(block);
  if (at == std::string::npos || at + block.size() + 2 > gif.size()) return std::nullopt;
  const auto byte = [&](size_t n) { return static_cast<unsigned char>(gif[at + block.size() + n]); };
  return byte(0) | byte(1) << 8;
}

TEST_F(Videos, HoldTheSeamlessLoopInEachContainer) {
  struct Case {
    const char* file;
    const char* codec;
    const char* rate;        // as ffprobe reports it; "" where the container rounds it (GIF's 1/100 s)
    double loss;             // mean difference allowed from the rendered frame, in levels
  } cases[] = {
      // Losses measured on this small, detailed frame: 3.4 (H.264), 3.4 (VP9), 0.8 (ProRes 4444).
      {"loop.mp4", "h264", "24/1", 5.0},
      {"loop.webm", "vp9", "24/1", 5.0},
      {"loop.mov", "prores", "24/1", 1.2},
      {"loop.gif", "gif", "", 0.0},  // 256 gray levels: lossless
  };
  const std::vector<std::string> rendered = RenderedFrames();
  const TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = RunVortelle(Concat({"loop", "--frames", std::to_string(kFrames), "--fps", "24", "--width",
                                              std::to_string(kWidth), "--height", std::to_string(kHeight), "-o",
                                              folder.Path(c.file)},
                                             kLookOptions));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const RunResult probe = RunProgram("/usr/bin/ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0",
                                                            "-show_entries", "stream=codec_name,width,height,nb_read_frames,r_frame_rate",
                                                            "-of", "default=noprint_wrappers=1", folder.Path(c.file)});
    ASSERT_EQ(probe.status, 0) << probe.err;
    for (const std::string& line : {"codec_name=" + std::string(c.codec), "width=" + std::to_string(kWidth),
                                    "height=" + std::to_string(kHeight), "nb_read_frames=" + std::to_string(kFrames)})
      EXPECT_NE(probe.out.find(line + "\n"), std::string::npos) << line << " in\n" << probe.out;
    if (*c.rate) { EXPECT_NE(probe.out.find("r_frame_rate=" + std::string(c.rate)), std::string::npos) << probe.out; }
    if (std::string(c.codec) == "gif") { EXPECT_EQ(GifLoopCount(ReadFile(folder.Path(c.file))), 0) << "a GIF that loops forever"; }

    const RunResult decoded = RunProgram("/usr/bin/ffmpeg", {"-v", "error", "-i", folder.Path(c.file), "-f", "rawvideo",
                                                             "-pix_fmt", "gray", "-"});
    ASSERT_EQ(decoded.status, 0) << decoded.err;
    const size_t size = static_cast<size_t>(kWidth) * kHeight;
    ASSERT_EQ(decoded.out.size(), size * kFrames);
    std::vector<std::string> frames;
    for (int k = 0; k < kFrames; ++k) frames.push_back(decoded.out.substr(k * size, size));
    for (int k = 0; k < kFrames; ++k) EXPECT_LE(Difference(frames[k], rendered[k]), c.loss) << "frame " << k;

    // The seam: from the last frame to the first is a step like any other.
    double smallest = 1e9, largest = 0;
    for (int k = 0; k + 1 < kFrames; ++k) {
      smallest = std::min(smallest, Difference(frames[k], frames[k + 1]));
      largest = std::max(largest, Difference(frames[k], frames[k + 1]));
    }
    const double seam = Difference(frames[kFrames - 1], frames[0]);
    EXPECT_GE(seam, 0.7 * smallest) << "the last frame repeats the first";
    EXPECT_LE(seam, 1.3 * largest) << "the loop jumps at the seam";
    EXPECT_GT(smallest, 2 * c.loss + 1);  // the steps are motion, not the codec's noise
  }
  EXPECT_EQ(folder.Files(), (std::vector<std::string>{"loop.gif", "loop.mov", "loop.mp4", "loop.webm"}));
}

TEST_F(Videos, AMissingOrFailingFfmpegLeavesNoVideo) {
  const TempFolder folder;
  WriteFile(folder.Path("broken-ffmpeg"),
            "#!/bin/sh\nfor last; do :; done\nhead -c 100 > \"$last\"\necho 'Encoder gave up' >&2\nexit 1\n");
  std::filesystem::permissions(folder.Path("broken-ffmpeg"), std::filesystem::perms::owner_all);
  WriteFile(folder.Path("silent-ffmpeg"), "#!/bin/sh\ncat > /dev/null\nexit 0\n");
  std::filesystem::permissions(folder.Path("silent-ffmpeg"), std::filesystem::perms::owner_all);
  struct Case {
    const char* what;
    std::string ffmpeg;
    std::string message;
  } cases[] = {
      {"missing", folder.Path("none"), "the program " + folder.Path("none") + " was not found; videos are made by ffmpeg"},
      {"failing at once", "/bin/false", "ffmpeg failed (exit status 1)"},
      {"failing with a partial file", folder.Path("broken-ffmpeg"), "Encoder gave up"},
      {"ending well without writing", folder.Path("silent-ffmpeg"), "ffmpeg wrote nothing, though it reported success"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult run =
        RunVortelle({"loop", "--frames", "6", "--width", "64", "--height", "48", "-o", folder.Path("videos/loop.mp4")},
                    RunOptions{"", {"VORTELLE_FFMPEG=" + c.ffmpeg}, ""});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write \"" + folder.Path("videos/loop.mp4") + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(folder.Files(), (std::vector<std::string>{"broken-ffmpeg", "silent-ffmpeg"}));  // no video, no folder for it
  }
}

}  // namespace
}  // namespace vortelle::test
