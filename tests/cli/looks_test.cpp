// The looks that ship: `--preset NAME` finds presets/NAME.json beside vortelle
// (or in ../share/vortelle/presets, where the Debian package puts them) and
// renders exactly what the file's path renders; anything that looks like a
// path is a file, a bare name a look unless a file of that name is there;
// an unknown name is one line naming the looks.
#include <algorithm>
#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/cli/image_files.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

const std::string kSourcePresets = VORTELLE_SOURCE_PRESETS;
const std::vector<std::string> kSmall = {"render", "--width", "64", "--height", "36"};

std::vector<std::string> SourceLooks() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kSourcePresets))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(Looks, ANameRendersWhatItsFileRendersAndEachFileIsWhatSavePresetWrites) {
  const std::vector<std::string> looks = SourceLooks();
  ASSERT_GE(looks.size(), 5u);
  const RunResult help = RunVortelle({"help", "render"});
  ASSERT_EQ(help.status, 0) << help.err;
  const TempFolder folder;
  RunResult run = RunVortelle(With(kSmall, {"-o", folder.Path("default.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  for (const std::string& look : looks) {
    SCOPED_TRACE(look);
    const std::string file = kSourcePresets + "/" + look + ".json";
    EXPECT_NE(help.out.find(look), std::string::npos) << "the help names the look";
    run = RunVortelle(With(kSmall, {"--preset", look, "-o", folder.Path(look + "-name.png")}));
    ASSERT_EQ(run.status, 0) << run.err;
    run = RunVortelle(With(kSmall, {"--preset", file, "-o", folder.Path(look + "-file.png")}));
    ASSERT_EQ(run.status, 0) << run.err;
    const Image byName = ReadPng(folder.Path(look + "-name.png"));
    EXPECT_EQ(byName.samples, ReadPng(folder.Path(look + "-file.png")).samples);
    // Not the default picture: the look was read.
    EXPECT_NE(byName.samples, ReadPng(folder.Path("default.png")).samples);

    // The file is canonical: read and saved again, byte for byte the same.
    run = RunVortelle({"render", "--preset", look, "--save-preset", folder.Path(look + "-again.json")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder.Path(look + "-again.json")), ReadFile(file));
  }
  // Names are taken in any case.
  run = RunVortelle(With(kSmall, {"--preset", "MARBLE", "-o", folder.Path("upper.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("upper.png")).samples, ReadPng(folder.Path("marble-name.png")).samples);
}

// One rule: a value with a path separator or a .json ending is a file; a
// bare name is a look, unless a file of that name is in the working folder,
// which is read instead with a note; a folder of a look's name is no preset.
// Messages about a file that a look's name could mean name the look.
TEST(Looks, AValueIsAFileOrALookByOneRuleAndMessagesNameTheLook) {
  const TempFolder folder;
  std::filesystem::create_directory(folder.Path("marble"));        // a folder of a look's name
  WriteFile(folder.Path("silk"), "not json");                      // a file of a look's name, not a preset
  WriteFile(folder.Path("smoke"), "{\"Contrast\": 0.5}\n");        // a preset of a look's name
  WriteFile(folder.Path("mine"), "{\"Contrast\": 0.5}\n");         // a preset named like no look
  const std::string program = VORTELLE_CLI;
  const std::string lookPaths = "(--preset " + program.substr(0, program.rfind('/'));
  RunResult run = RunVortelle(With(kSmall, {"--contrast", "0.5", "-o", folder.Path("file.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(With(kSmall, {"--preset", kSourcePresets + "/marble.json", "-o", folder.Path("marble.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string longName(300, 'a');
  struct Case {
    std::vector<std::string> value;  // --preset VALUE, and any more options
    std::string renders;             // the picture it makes ("" for none)
    std::vector<std::string> err;    // parts of the one line on standard error (none: it is empty)
    int status;
  };
  const Case cases[] = {
      {{"marble"}, "marble.png", {}, 0},
      {{"smoke"}, "file.png", {"note: --preset smoke reads the file of that name in the working folder, not the look " +
                               lookPaths + "/presets/smoke.json reads the look)"}, 0},
      {{"smoke", "--quiet"}, "file.png", {}, 0},
      {{"mine"}, "file.png", {}, 0},
      {{"silk", "--quiet"}, "", {"preset silk is not valid JSON", "; this is the file silk in the working folder, not the look " +
                      lookPaths + "/presets/silk.json)"}, 1},
      {{"marble.json"}, "", {"cannot read preset marble.json: ", "; the look marble is --preset marble"}, 1},
      {{"./Silk.JSON"}, "", {"cannot read preset ./Silk.JSON", "; the look Silk is --preset Silk"}, 1},
      {{"sub/silk"}, "", {"cannot read preset sub/silk: "}, 1},
      {{"marbel"}, "", {"--preset \"marbel\" is neither a file nor a look (did you mean marble?); the looks are "}, 2},
      {{longName}, "", {"--preset \"" + std::string(60, 'a') + "…\" is neither a file nor a look; the looks are "}, 2},
      {{"two\nlines"}, "", {"--preset \"two\\nlines\" is neither a file nor a look; the looks are "}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.front());
    std::filesystem::remove(folder.Path("a.png"));
    std::vector<std::string> args = With(kSmall, {"--preset"});
    args = With(With(args, c.value), {"-o", "a.png"});
    run = RunVortelle(args, folder.path());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.err.empty() ? 0 : 1) << run.err;
    EXPECT_LT(run.err.size(), 300u) << run.err;
    for (const std::string& part : c.err) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    if (c.renders.empty()) {
      EXPECT_FALSE(std::filesystem::exists(folder.Path("a.png")));
    } else if (std::filesystem::exists(folder.Path("a.png"))) {
      EXPECT_EQ(ReadPng(folder.Path("a.png")).samples, ReadPng(folder.Path(c.renders)).samples);
    }
  }
  const RunResult unknown = RunVortelle(With(kSmall, {"--preset", "nothing-like-it"}), folder.path());
  for (const std::string& look : SourceLooks()) EXPECT_NE(unknown.err.find(look), std::string::npos) << unknown.err;
}

// As the Debian package lays it out: vortelle in bin/, the looks in
// share/vortelle/presets/; a presets folder beside vortelle comes first.
TEST(Looks, AreFoundInShareBesideTheProgramsFolderAfterTheOneBesideIt) {
  const TempFolder root;
  std::filesystem::create_directories(root.Path("bin"));
  std::filesystem::create_directories(root.Path("share/vortelle/presets"));
  std::filesystem::copy_file(VORTELLE_CLI, root.Path("bin/vortelle"));
  WriteFile(root.Path("share/vortelle/presets/calm.json"), "{\"Contrast\": 0.5}\n");
  const RunOptions options{root.path(), {std::string("VORTELLE_PLUGIN=") + VORTELLE_PLUGIN_SO}, ""};
  const std::string program = root.Path("bin/vortelle");

  RunResult run = RunProgram(program, With(kSmall, {"--preset", "calm", "-o", "shared.png"}), options);
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle(With(kSmall, {"--contrast", "0.5", "-o", root.Path("contrast.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(root.Path("shared.png")).samples, ReadPng(root.Path("contrast.png")).samples);

  std::filesystem::create_directories(root.Path("bin/presets"));
  WriteFile(root.Path("bin/presets/calm.json"), "{\"Contrast\": 7}\n");
  run = RunProgram(program, With(kSmall, {"--preset", "calm", "-o", "beside.png"}), options);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("bin/presets/calm.json, \"Contrast\": 7 is outside the valid range"), std::string::npos)
      << run.err;

  std::filesystem::remove_all(root.Path("bin/presets"));
  std::filesystem::remove_all(root.Path("share"));
  run = RunProgram(program, With(kSmall, {"--preset", "calm"}), options);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--preset \"calm\" is neither a file nor a look: none are installed (looked in "),
            std::string::npos)
      << run.err;

  // A folder of looks that is there but cannot be listed is said to be so.
  std::filesystem::create_directories(root.Path("share/vortelle"));
  WriteFile(root.Path("share/vortelle/presets"), "");
  run = RunProgram(program, With(kSmall, {"--preset", "calm"}), options);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--preset \"calm\" is neither a file nor a look: the folder of looks " +
                         root.Path("share/vortelle/presets") + " cannot be read (Not a directory)"),
            std::string::npos)
      << run.err;
  if (geteuid() == 0) return;  // root reads a folder without read permission
  std::filesystem::remove(root.Path("share/vortelle/presets"));
  std::filesystem::create_directories(root.Path("share/vortelle/presets"));
  std::filesystem::permissions(root.Path("share/vortelle/presets"), std::filesystem::perms::none);
  run = RunProgram(program, With(kSmall, {"--preset", "calm"}), options);
  std::filesystem::permissions(root.Path("share/vortelle/presets"), std::filesystem::perms::owner_all);
  EXPECT_NE(run.err.find("cannot be read (Permission denied)"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vortelle::test
