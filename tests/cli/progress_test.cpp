// Progress on long work, on a terminal only: a loop's frame count, rate and
// time left; a big frame's render (with an estimate) and its writing. Run
// under script(1), which gives vortelle a terminal.
#include <algorithm>
#include <regex>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

std::string OnATerminal(const std::string& arguments) {
  const RunResult run = RunProgram("/usr/bin/script", {"-qec", std::string(VORTELLE_CLI) + " " + arguments, "/dev/null"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return run.out;
}

TEST(Progress, LongWorkShowsItsProgressOnATerminalOnly) {
  const TempFolder folder;
  // 4096 x 4096 is past the size from which a single frame shows progress.
  std::string shown = OnATerminal("--width 4096 --height 4096 -o " + folder.Path("big.png"));
  EXPECT_NE(shown.find("\rrendering 4096x4096  "), std::string::npos) << shown;
  EXPECT_NE(shown.find("left"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rwriting " + folder.Path("big.png")), std::string::npos) << shown;
  EXPECT_EQ(OnATerminal("--quiet --width 4096 --height 4096 -o " + folder.Path("big.png")), "");
  EXPECT_EQ(OnATerminal("--width 64 --height 64 -o " + folder.Path("small.png")), "");  // too quick to need it

  shown = OnATerminal("loop --frames 3 --width 64 --height 64 -o " + folder.Path("f_#.png"));
  EXPECT_NE(shown.find("3/3 frames"), std::string::npos) << shown;
  EXPECT_NE(shown.find("in all"), std::string::npos) << shown;
  EXPECT_EQ(OnATerminal("loop --quiet --frames 3 --width 64 --height 64 -o " + folder.Path("f_#.png")), "");

  // Frames left to others are not this process's work: of 5, 3 are there,
  // and the line ends at 2 of 2 (its total drops as they are found).
  for (const char* option : {"--skip-existing", "--claim"}) {
    SCOPED_TRACE(option);
    const TempFolder shared;
    for (const char* name : {"f_0.png", "f_2.png", "f_3.png"}) WriteFile(shared.Path(name), "done");
    shown = OnATerminal(std::string("loop ") + option + " --frames 5 --width 64 --height 64 -o " + shared.Path("f_#.png"));
    std::string last;
    const std::regex count("\\d+/\\d+ frames");
    for (auto at = std::sregex_iterator(shown.begin(), shown.end(), count); at != std::sregex_iterator(); ++at)
      last = at->str();
    EXPECT_EQ(last, "2/2 frames") << shown;
  }
}

// The percentages a progress line showed, in order.
std::vector<int> Percentages(const std::string& shown) {
  std::vector<int> seen;
  const std::regex percent("\\s(\\d+)%");
  for (auto at = std::sregex_iterator(shown.begin(), shown.end(), percent); at != std::sregex_iterator(); ++at)
    seen.push_back(std::stoi((*at)[1]));
  return seen;
}

TEST(Progress, MovesOnlyForwardAndEndsWhenTheFileIsWritten) {
  const TempFolder folder;
  // A render far slower than its estimate from a small frame (its bands come
  // late), that goes on after its last band, and then a file to write.
  const std::string shown = OnATerminal(std::string("--plugin ") + FAKE_SLOW_BANDS +
                                        " --width 4096 --height 4096 -o " + folder.Path("big.png"));
  const std::vector<int> seen = Percentages(shown);
  ASSERT_GE(seen.size(), 6u) << shown;
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << shown;
  EXPECT_LT(seen.back(), 100) << "100% before the file was written:" << shown;
  EXPECT_NE(shown.find("8/8 bands"), std::string::npos) << shown;
  EXPECT_LT(shown.find("8/8 bands"), shown.rfind("\rwriting ")) << shown;
}

}  // namespace
}  // namespace vortelle::test
