// Progress on long work, on a terminal only: a loop's frame count, rate and
// time left; a big frame's render (with an estimate) and its writing. Run
// under script(1), which gives vortelle a terminal.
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
}

}  // namespace
}  // namespace vortelle::test
