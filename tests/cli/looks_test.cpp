// The looks that ship: `--preset NAME` finds presets/NAME.json beside vortelle
// (or in ../share/vortelle/presets, where the Debian package puts them) and
// renders exactly what the file's path renders; anything that looks like a
// path, or names an existing file, stays a file; an unknown name is one line
// naming the looks.
#include <algorithm>
#include <filesystem>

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

TEST(Looks, PathsAndExistingFilesStayFilesAndAnUnknownNameListsTheLooks) {
  const TempFolder folder;
  WriteFile(folder.Path("marble"), "not json");  // a file of a look's name, in the working folder
  std::string looks;
  for (const std::string& look : SourceLooks()) looks += look + " ";
  struct Case {
    std::string value;
    std::vector<std::string> message;  // parts of the one line on standard error
    int status;
  };
  const Case cases[] = {
      {"marbel", {"--preset marbel is not a file, and there is no look called \"marbel\" (did you mean marble?); "
                  "the looks are "}, 2},
      {"marble", {"preset marble is not valid JSON"}, 1},
      {"./marble.json", {"cannot read preset ./marble.json"}, 1},
      {"silk.json", {"cannot read preset silk.json"}, 1},
      {"sub/silk", {"cannot read preset sub/silk"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const RunResult run = RunVortelle(With(kSmall, {"--preset", c.value, "-o", "a.png"}), folder.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    for (const std::string& part : c.message) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.Path("a.png")));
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
  EXPECT_NE(run.err.find("there is no look called \"calm\": none are installed (looked in "), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace vortelle::test
