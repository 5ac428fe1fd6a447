// A loop shared between processes as render farms share it: --slice by task
// number, --skip-existing to resume, --claim to split a folder with no
// scheduler. Whatever the split, the frames are one machine's, byte for
// byte, and each is rendered once. (A real scheduler runs them in
// tests/farm.)
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "jobs/job_settings.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

const std::vector<std::string> kSmall = {"--width", "24", "--height", "16", "--quiet"};

// The lines of the fake plug-in's log, sorted: the phases rendered, once
// per render.
std::vector<std::string> LoggedRenders(const std::string& path) {
  std::istringstream in(ReadFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

RunResult RunLogged(const std::string& log, const std::vector<std::string>& args) {
  return RunVortelle(Concat(Concat(args, kSmall), {"--plugin", FAKE_RENDER_LOG}),
                     RunOptions{"", {"FAKE_RENDER_LOG=" + log}, ""});
}

TEST(Farm, SlicesAreConsecutiveRunsThatDifferByOneFrameAtMost) {
  for (const auto& [frames, n] : std::vector<std::pair<int, int>>{{48, 8}, {7, 3}, {5, 5}, {1, 1}, {1000000, 7}, {10, 4}}) {
    SCOPED_TRACE(std::to_string(n) + " slices of " + std::to_string(frames));
    int next = 0, shortest = frames, longest = 0;
    for (int i = 0; i < n; ++i) {
      int first = -1, last = -1;
      SliceBounds(i, n, frames, first, last);
      EXPECT_EQ(first, next) << "slice " << i;
      shortest = std::min(shortest, last - first + 1);
      longest = std::max(longest, last - first + 1);
      next = last + 1;
    }
    EXPECT_EQ(next, frames);
    EXPECT_GE(shortest, 1);
    EXPECT_LE(longest - shortest, 1);
  }
}

TEST(Farm, SlicesRenderTheWholeLoopByteForByte) {
  const TempFolder whole, sliced;
  const std::vector<std::string> look = Concat(kSmall, kLookOptions);
  ASSERT_EQ(RunVortelle(Concat({"loop", "--frames", "7", "-o", whole.Path("f_##.png")}, look)).status, 0);
  for (const char* slice : {"0/3", "1/3", "2/3"}) {
    const RunResult run = RunVortelle(Concat({"loop", "--frames", "7", "--slice", slice, "-o", sliced.Path("f_##.png")}, look));
    ASSERT_EQ(run.status, 0) << run.err;
  }
  ASSERT_EQ(sliced.Files(), whole.Files());
  for (const std::string& name : whole.Files()) EXPECT_EQ(ReadFile(sliced.Path(name)), ReadFile(whole.Path(name))) << name;
}

// What a resumed or shared run leaves and renders: a complete frame stays as
// it is (its bytes here are not a PNG, which shows that it was not touched);
// an empty one is a claim, rendered again by --skip-existing and left to its
// owner by --claim.
TEST(Farm, SkipExistingAndClaimLeaveWhatIsThere) {
  const TempFolder whole, logs;
  const std::string wholeLog = logs.Path("whole.log");
  // One job: the log holds the phases in the order of the frames.
  ASSERT_EQ(RunLogged(wholeLog, {"loop", "--frames", "6", "--jobs", "1", "-o", whole.Path("f_#.png")}).status, 0);
  std::istringstream in(ReadFile(wholeLog));
  std::vector<std::string> phases;
  for (std::string line; std::getline(in, line);) phases.push_back(line);
  ASSERT_EQ(phases.size(), 6u);
  const auto frame = [](int k) { return "f_" + std::to_string(k) + ".png"; };

  struct Case {
    const char* option;
    std::vector<int> rendered;  // frames 0, 3 and 4 are missing, 1 complete, 2 empty, 5 the right one
  };
  for (const Case& c : {Case{"--skip-existing", {0, 2, 3, 4}}, Case{"--claim", {0, 3, 4}}}) {
    SCOPED_TRACE(c.option);
    const TempFolder out;
    WriteFile(out.Path(frame(1)), "complete");
    WriteFile(out.Path(frame(2)), "");
    std::filesystem::copy_file(whole.Path(frame(5)), out.Path(frame(5)));
    const std::string log = logs.Path(std::string(c.option) + ".log");
    const RunResult run = RunLogged(log, {"loop", "--frames", "6", c.option, "-o", out.Path("f_#.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::vector<std::string> wanted;
    for (const int k : c.rendered) wanted.push_back(phases[static_cast<size_t>(k)]);
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(LoggedRenders(log), wanted);
    EXPECT_EQ(ReadFile(out.Path(frame(1))), "complete");
    EXPECT_EQ(ReadFile(out.Path(frame(2))), c.rendered.size() == 3 ? "" : ReadFile(whole.Path(frame(2))));
    for (const int k : {0, 3, 4, 5}) EXPECT_EQ(ReadFile(out.Path(frame(k))), ReadFile(whole.Path(frame(k)))) << k;
  }
}

TEST(Farm, ClaimingProcessesOnOneFolderRenderEachFrameOnce) {
  const TempFolder whole, shared, logs;
  const std::string wholeLog = logs.Path("whole.log"), sharedLog = logs.Path("shared.log");
  ASSERT_EQ(RunLogged(wholeLog, {"loop", "--frames", "40", "-o", whole.Path("f_##.png")}).status, 0);
  std::vector<RunResult> runs(3);
  std::vector<std::thread> processes;
  for (RunResult& run : runs)
    processes.emplace_back([&] {
      run = RunLogged(sharedLog, {"loop", "--frames", "40", "--jobs", "2", "--claim", "-o", shared.Path("f_##.png")});
    });
  for (std::thread& process : processes) process.join();
  for (const RunResult& run : runs) EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(LoggedRenders(sharedLog), LoggedRenders(wholeLog));
  ASSERT_EQ(shared.Files(), whole.Files());
  for (const std::string& name : whole.Files()) EXPECT_EQ(ReadFile(shared.Path(name)), ReadFile(whole.Path(name))) << name;
}

}  // namespace
}  // namespace vortelle::test
