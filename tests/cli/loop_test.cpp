// `vortelle loop`: frame k is the single frame at phase 360·k/N, slices and
// job counts do not change a byte, and the frame patterns name the files.
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "jobs/frame_memory.h"
#include "jobs/param_text.h"
#include "processors/processor_count.h"
#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"
#include "writers/number_text.h"

namespace vortelle::test {
namespace {

const std::vector<std::string> kSmall = {"--width", "40", "--height", "24", "--quiet"};

std::vector<std::string> FrameNames(int count, const char* extension) {
  std::vector<std::string> names;
  char name[64];
  for (int k = 0; k < count; ++k) {
    std::snprintf(name, sizeof name, "f_%04d.%s", k, extension);
    names.push_back(name);
  }
  return names;
}

TEST(Loop, FrameKEqualsASingleRenderAtPhase360kOverN) {
  constexpr int kFrames = 5;
  const TempFolder loop, single;
  const RunResult run = RunVortelle(Concat({"loop", "--frames", "5", "-o", loop.Path("f_####.exr")}, Concat(kSmall, kLookOptions)));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(loop.Files(), FrameNames(kFrames, "exr"));
  std::vector<Image> frames;
  for (int k = 0; k < kFrames; ++k) {
    SCOPED_TRACE(k);
    // The look's own phase is the loop's start, so the loop's option comes last.
    const std::string phase = FormatNumber(123.4 + 360.0 * k / kFrames);
    const std::string path = single.Path(std::to_string(k) + ".exr");
    const RunResult one = RunVortelle(Concat({"render", "-o", path}, Concat(Concat(kSmall, kLookOptions), {"--animation-phase", phase})));
    ASSERT_EQ(one.status, 0) << one.err;
    frames.push_back(ReadExr(loop.Path(FrameNames(kFrames, "exr")[k])));
    EXPECT_EQ(frames.back().samples, ReadExr(path).samples);
  }
  for (int k = 1; k < kFrames; ++k) EXPECT_NE(frames[k].samples, frames[0].samples) << "frame " << k << " did not move";
}

TEST(Loop, RangeSlicesEqualTheFullLoopsFrames) {
  const TempFolder full, sliced;
  ASSERT_EQ(RunVortelle(Concat({"loop", "--frames", "6", "-o", full.Path("f_####.png")}, kSmall)).status, 0);
  for (const char* range : {"1-2", "3-5"}) {
    const RunResult run = RunVortelle(Concat({"loop", "--frames", "6", "--range", range, "-o", sliced.Path("f_####.png")}, kSmall));
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const std::vector<std::string> all = FrameNames(6, "png");
  ASSERT_EQ(sliced.Files(), std::vector<std::string>(all.begin() + 1, all.end()));
  for (const std::string& name : sliced.Files()) EXPECT_EQ(ReadFile(sliced.Path(name)), ReadFile(full.Path(name))) << name;
}

TEST(Loop, OneJobAndTwoJobsWriteIdenticalFiles) {
  const TempFolder one, two;
  for (const auto& [folder, jobs] : {std::pair{&one, "1"}, std::pair{&two, "2"}}) {
    const RunResult run = RunVortelle(
        Concat({"loop", "--frames", "6", "--jobs", jobs, "--depth", "16", "-o", folder->Path("f_%04d.png")}, kSmall));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");  // no progress display when not on a terminal
  }
  ASSERT_EQ(one.Files(), FrameNames(6, "png"));
  ASSERT_EQ(two.Files(), one.Files());
  for (const std::string& name : one.Files()) EXPECT_EQ(ReadFile(one.Path(name)), ReadFile(two.Path(name))) << name;
}

// Frames large enough to be cut into bands: threads and jobs in any mix
// write the bytes of one thread rendering one frame at a time.
TEST(Loop, ThreadAndJobCountsDoNotChangeAByte) {
  const std::vector<std::string> frame = {"--width", "301", "--height", "203", "--quiet"};
  const TempFolder serial, render, mixed;
  RunResult run = RunVortelle(Concat({"loop", "--frames", "3", "--jobs", "1", "--threads", "1", "-o",
                                      serial.Path("f_#.png")}, Concat(frame, kLookOptions)));
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(Concat({"loop", "--frames", "3", "--jobs", "2", "--threads", "3", "-o", mixed.Path("f_#.png")},
                           Concat(frame, kLookOptions)));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(mixed.Files(), serial.Files());
  for (const std::string& name : serial.Files())
    EXPECT_EQ(ReadFile(mixed.Path(name)), ReadFile(serial.Path(name))) << name;

  // And a single frame on 1, 2 or 5 threads, equal to the loop's first.
  for (const char* threads : {"1", "2", "5"}) {
    const std::string path = render.Path(std::string("t") + threads + ".png");
    run = RunVortelle(Concat({"render", "--threads", threads, "-o", path}, Concat(frame, kLookOptions)));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadFile(path), ReadFile(serial.Path("f_0.png"))) << threads << " threads";
  }
}

// --threads T is how many threads paint, one pool for the whole run however
// many frames are in flight; 0, the default, is one per core. The fake
// plug-in paints each frame with the number of threads the host ran its
// once-per-processor iterations on.
TEST(Loop, ThreadsSetHowManyThreadsPaint) {
  const int cores = ProcessorCount();
  const std::vector<std::string> tiny = {"--plugin", FAKE_PAINTER_COUNT, "--width", "4", "--height", "2", "--quiet"};
  struct Case {
    std::vector<std::string> options;
    int painters;
  };
  const Case cases[] = {
      {{"render", "--threads", "1"}, 1},
      {{"render", "--threads", "3"}, 3},
      {{"render", "--threads", "0"}, cores},
      {{"render"}, cores},
      {{"loop", "--frames", "3", "--jobs", "2", "--threads", "1"}, 1},
      {{"loop", "--frames", "3", "--jobs", "2", "--threads", "3"}, 3},
  };
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& option : c.options) command += option + " ";
    SCOPED_TRACE(command);
    const TempFolder out;
    const bool loop = c.options.front() == "loop";
    const RunResult run = RunVortelle(Concat(Concat(c.options, tiny), {"-o", out.Path(loop ? "f_#.png" : "f.png")}));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(out.Files().size(), loop ? 3u : 1u);
    for (const std::string& name : out.Files())
      EXPECT_EQ(ReadPng(out.Path(name)).samples, std::vector<double>(8, c.painters)) << name;
  }
}

// Frames in flight hold a world each: fewer of them when they are big, one
// when only one fits, and none (a message) when not even one does.
TEST(Loop, FramesInFlightFitInTheMemoryAvailable) {
  constexpr uint64_t kGB = 1000000000;
  struct Case {
    int wanted;
    uint64_t frame, available;
    int fit;
  };
  const Case cases[] = {
      {15, 2 * kGB, 24 * kGB, 6},  // half of the memory, in frames of 2 GB
      {4, 2 * kGB, 24 * kGB, 4},   // no more than wanted
      {15, 5 * kGB, 8 * kGB, 1},   // one fits, though not in half
      {15, 9 * kGB, 8 * kGB, 0},   // not even one
      {15, 9 * kGB, 0, 15},        // memory unknown
  };
  for (const Case& c : cases) EXPECT_EQ(FramesThatFit(c.wanted, c.frame, c.available), c.fit) << c.frame << " of " << c.available;
  // A world and the frame written from it, 4 bytes a pixel at 8 bits and 16 at 32.
  EXPECT_EQ(FrameBytesInFlight({30000, 20000, Fit::kStretch}, 8), 4800000000u);
  EXPECT_EQ(FrameBytesInFlight({30000, 20000, Fit::kCover}, 32), 24000000000u);

  // The largest frame there is, where it cannot fit: one line, at once, nothing written.
  const uint64_t largest = FrameBytesInFlight({30000, 30000, Fit::kStretch}, 32);
  if (AvailableMemory() >= largest) GTEST_SKIP() << "this machine has room for a 30000x30000 frame at 32 bits";
  const TempFolder out;
  const RunResult run = RunVortelle({"loop", "--quiet", "--frames", "2", "--width", "30000", "--height", "30000",
                                     "--depth", "32", "-o", out.Path("frames/f_#.exr")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("a 30000x30000 frame at 32 bits needs about 28.8 GB of memory"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_TRUE(out.Files().empty());
}

// The defaults start threads for the processors the process may use, not
// the machine's: under taskset -c 0 (as a farm's one-CPU task), one painter
// and one frame in flight. The fake plug-ins paint what they see while they
// render: the painters, and all the threads of the process, which are the
// main thread, the painters and a thread per frame in flight (of which, with
// several, some may not have started yet or have ended already).
TEST(Loop, TheDefaultsStartAThreadPerProcessorTheProcessMayUse) {
  if (RunProgram("/usr/bin/taskset", {"-c", "0", "true"}).status != 0) GTEST_SKIP() << "taskset -c 0 cannot run here";
  const int cores = ProcessorCount();
  struct Case {
    const char* plugin;
    std::vector<std::string> options;
    bool oneCpu;
    int least, most;  // painted
  };
  const Case cases[] = {
      {FAKE_PAINTER_COUNT, {"render"}, true, 1, 1},
      {FAKE_PAINTER_COUNT, {"loop", "--frames", "6"}, true, 1, 1},
      {FAKE_THREAD_COUNT, {"render"}, true, 2, 2},
      {FAKE_THREAD_COUNT, {"loop", "--frames", "6"}, true, 3, 3},
      {FAKE_THREAD_COUNT, {"render"}, false, 1 + cores, 1 + cores},
      {FAKE_THREAD_COUNT, {"loop", "--frames", "6"}, false, 2 + cores, 1 + cores + std::min(cores, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plugin) + " " + c.options[0] + (c.oneCpu ? " under taskset -c 0" : ""));
    const TempFolder out;
    const bool loop = c.options.front() == "loop";
    const std::vector<std::string> args = Concat(c.options, {"--plugin", c.plugin, "--width", "4", "--height", "2",
                                                             "--quiet", "-o", out.Path(loop ? "f_#.png" : "f.png")});
    const RunResult run = c.oneCpu ? RunProgram("/usr/bin/taskset", Concat({"-c", "0", VORTELLE_CLI}, args))
                                   : RunVortelle(args);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(out.Files().size(), loop ? 6u : 1u);
    for (const std::string& name : out.Files()) {
      const std::vector<double> samples = ReadPng(out.Path(name)).samples;
      ASSERT_EQ(samples, std::vector<double>(8, samples[0])) << name;
      EXPECT_GE(samples[0], c.least) << name;
      EXPECT_LE(samples[0], c.most) << name;
    }
  }
  const RunResult info = RunProgram("/usr/bin/taskset", {"-c", "0", VORTELLE_CLI, "info"});
  EXPECT_NE(info.out.find("Processors    1 of this machine's"), std::string::npos) << info.out;
}

}  // namespace
}  // namespace vortelle::test
