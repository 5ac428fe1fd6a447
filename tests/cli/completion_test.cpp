// The bash completion that `vortelle help --bash-completion` writes, sourced
// into bash with COMP_WORDS set as bash sets them, in a working folder with a
// few files: what each command line offers, in full and each word once.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> words) {
  std::sort(words.begin(), words.end());
  return words;
}

class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult made = RunVortelle({"help", "--bash-completion"});
    ASSERT_EQ(made.status, 0) << made.err;
    WriteFile(script_.Path("vortelle"), made.out);
    WriteFile(work_.Path("look.json"), "{}\n");
    WriteFile(work_.Path("LOUD.JSON"), "{}\n");
    WriteFile(work_.Path("notes.txt"), "");
    std::filesystem::create_directory(work_.Path("frames"));
  }
  std::vector<std::string> Offered(const std::vector<std::string>& words) const {
    return Complete(script_.Path("vortelle"), words, work_.path());
  }
  TempFolder script_, work_;
};

TEST_F(Completion, OffersWhatEachPlaceTakesEachOnce) {
  const std::vector<std::string> looks = {"marble", "ripples", "silk", "smoke", "storm"};
  const std::vector<std::string> files = {"LOUD.JSON", "frames", "look.json", "notes.txt"};
  std::vector<std::string> presets = looks;
  presets.insert(presets.end(), {"LOUD.JSON", "frames", "look.json"});
  struct Case {
    std::vector<std::string> words;  // the last one is being completed
    std::vector<std::string> offered;
  };
  const Case cases[] = {
      // Commands, and help's topics.
      {{"vortelle", ""}, {"frei0r", "help", "info", "loop", "render", "studio"}},
      {{"vortelle", "help", ""}, {"frei0r", "help", "info", "loop", "render", "studio"}},
      // Plain vortelle renders, and takes its own options too; each name once.
      {{"vortelle", "--ver"}, {"--version"}},
      {{"vortelle", "--plu"}, {"--plugin"}},
      {{"vortelle", "--he"}, {"--height", "--help"}},
      {{"vortelle", "-h"}, {"-h"}},
      {{"vortelle", "--fit", ""}, {"cover", "stretch"}},
      {{"vortelle", "loop", "--fr"}, {"--frames"}},
      {{"vortelle", "studio", "--po"}, {"--port"}},
      // Popup items, in any case, also after --name=.
      {{"vortelle", "render", "--flow-type", ""}, {"Directional", "Swirl", "Turbulence"}},
      {{"vortelle", "loop", "--flow-type", "t"}, {"Turbulence"}},
      {{"vortelle", "render", "--flow-type", "=", "Sw"}, {"Swirl"}},
      // Fixed lists: what this build writes.
      {{"vortelle", "--depth", ""}, {"16", "32", "8"}},
      {{"vortelle", "loop", "--format", "j"}, {"jpeg"}},
      {{"vortelle", "render", "--format", ""}, {"exr", "gif", "jpeg", "mov", "mp4", "png", "tiff", "webm"}},
      {{"vortelle", "render", "--compression", ""}, {"dwaa", "lzw", "none", "piz", "zip"}},
      {{"vortelle", "frei0r", "--host", ""}, {"ffmpeg", "gstreamer", "melt"}},
      // Looks and preset files (and folders that may hold them), not other files.
      {{"vortelle", "--preset", ""}, presets},
      {{"vortelle", "loop", "--preset", "s"}, {"silk", "smoke", "storm"}},
      {{"vortelle", "render", "--preset", "l"}, {"look.json"}},
      {{"vortelle", "render", "--preset", "=", "L"}, {"LOUD.JSON"}},
      // File names.
      {{"vortelle", "-o", ""}, files},
      {{"vortelle", "render", "--output", "n"}, {"notes.txt"}},
      {{"vortelle", "loop", "-o", "f"}, {"frames"}},
      {{"vortelle", "--save-preset", "lo"}, {"look.json"}},
      {{"vortelle", "--plugin", "no"}, {"notes.txt"}},
      // Numbers: nothing to offer.
      {{"vortelle", "render", "--width", ""}, {}},
      {{"vortelle", "loop", "--frames", ""}, {}},
  };
  for (const Case& test : cases) {
    std::string line;
    for (const std::string& word : test.words) line += word + " ";
    EXPECT_EQ(Sorted(Offered(test.words)), Sorted(test.offered)) << line;
  }
}

TEST_F(Completion, OffersEveryOptionOfEachCommandsHelpOnce) {
  for (const char* command : {"render", "loop", "frei0r", "studio", "info"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> offered = Offered({"vortelle", command, "-"});
    for (const std::string& option : HelpOptions(RunVortelle({"help", command}).out))
      EXPECT_EQ(std::count(offered.begin(), offered.end(), option), 1) << option;
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(std::adjacent_find(offered.begin(), offered.end()), offered.end()) << "a word offered twice";
  }
}

}  // namespace
}  // namespace vortelle::test
