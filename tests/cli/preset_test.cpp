// Presets: what --save-preset writes (shortest numbers, a frame section),
// --preset reads back to the same frame and the same file, from a file or
// standard input, and options on the command line win over the preset.
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

const std::vector<std::string> kSmall = {"render", "--width", "40", "--height", "24"};

TEST(Preset, SavedValuesReadBackToTheSameFrameAndTheSameFile) {
  const TempFolder folder;
  RunResult run = RunVortelle(Concat(Concat(kSmall, kLookOptions), {"--save-preset", folder.Path("look.json"), "-o", folder.Path("a.png")}));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string saved = ReadFile(folder.Path("look.json"));
  for (const char* expected : {"\"Flow Type\": \"Swirl\"", "\"Random Seed\": 17", "\"Offset\": [", "\"Animation Phase\": 123.4",
                               "\"Scale\": 3.7,", "\"Maximum Sharpness\": 0.8,", "\"Width\": 40", "\"Height\": 24"})
    EXPECT_NE(saved.find(expected), std::string::npos) << expected << " in\n" << saved;

  // Float sliders are written as the shortest decimal of the float the effect reads.
  const nlohmann::json json = nlohmann::json::parse(saved);
  for (const ParamDecl& decl : Plugin().decls) {
    if (decl.kind != ParamKind::kFloatSlider) continue;
    SCOPED_TRACE(decl.name);
    const float value = static_cast<float>(LookValues(40, 24)[decl.index].x);
    EXPECT_EQ(static_cast<float>(json[decl.name].get<double>()), value);
    char shortest[32];
    std::snprintf(shortest, sizeof shortest, "%.9g", value);
    for (int digits = 1; digits <= 9; ++digits) {
      std::snprintf(shortest, sizeof shortest, "%.*g", digits, value);
      if (std::strtof(shortest, nullptr) == value) break;
    }
    EXPECT_EQ(json[decl.name].dump(), nlohmann::json(std::strtod(shortest, nullptr)).dump());
  }
  // Whole numbers are JSON integers (17, not 17.0): tools that read presets
  // go by the type.
  for (const nlohmann::json& whole : {json.at("Random Seed"), json.at("Frame").at("Width"), json.at("Frame").at("Height")})
    EXPECT_TRUE(whole.is_number_integer()) << whole.dump();
  EXPECT_EQ(json.at("Random Seed").get<long long>(), 17);

  // The preset alone, with its frame section: the same frame, and saved again the same file.
  run = RunVortelle({"render", "--preset", folder.Path("look.json"), "--save-preset", folder.Path("again.json"), "-o",
                     folder.Path("b.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("b.png")).width, 40);
  EXPECT_EQ(ReadPng(folder.Path("b.png")).samples, ReadPng(folder.Path("a.png")).samples);
  EXPECT_EQ(ReadFile(folder.Path("again.json")), saved);

  // From standard input.
  run = RunVortelle({"render", "--preset", "-", "-o", folder.Path("c.png")}, RunOptions{"", {}, saved});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("c.png")).samples, ReadPng(folder.Path("a.png")).samples);
}

TEST(Preset, FrameSettingsReproduceTheLookAndTheCommandLineWins) {
  const TempFolder folder;
  WriteFile(folder.Path("p.json"),
            R"({"Frame": {"Width": 30, "Height": 20, "Depth": 16}, "Scale": 3, "Random Seed": 5, "Flow Type": 3})");
  RunResult run = RunVortelle({"--preset", folder.Path("p.json"), "-o", folder.Path("preset.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  const Image fromPreset = ReadPng(folder.Path("preset.png"));
  EXPECT_EQ(fromPreset.width, 30);
  EXPECT_EQ(fromPreset.height, 20);
  EXPECT_EQ(fromPreset.bitDepth, 16);
  run = RunVortelle({"--width", "30", "--height", "20", "--depth", "16", "--scale", "3", "--random-seed", "5",
                     "--flow-type", "turbulence", "-o", folder.Path("options.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("options.png")).samples, fromPreset.samples);

  // Options given win over the preset's values and frame settings.
  run = RunVortelle({"--preset", folder.Path("p.json"), "--scale", "4", "--width", "25", "--depth", "8", "-o",
                     folder.Path("a.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunVortelle({"--width", "25", "--height", "20", "--scale", "4", "--random-seed", "5", "--flow-type",
                     "turbulence", "-o", folder.Path("b.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadPng(folder.Path("a.png")).bitDepth, 8);
  EXPECT_EQ(ReadPng(folder.Path("a.png")).samples, ReadPng(folder.Path("b.png")).samples);
}

TEST(Preset, SavingWithoutAnOutputRendersNothing) {
  for (const std::vector<std::string>& command : {std::vector<std::string>{}, {"render"}, {"loop", "--frames", "3"}}) {
    const TempFolder folder;
    const RunResult run = RunVortelle(Concat(command, {"--random-seed", "5", "--save-preset", "look.json"}), folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"look.json"});
    EXPECT_NE(ReadFile(folder.Path("look.json")).find("\"Random Seed\": 5"), std::string::npos);
  }
}

// Every frame setting given reaches the preset saved, the depth included:
// from --depth with or without an image, and from a preset read.
TEST(Preset, EverySettingGivenIsSavedAgain) {
  const TempFolder folder;
  struct Step {
    std::vector<std::string> args;
    const char* saved;    // file the step saves
    const char* depth;    // "Depth" expected in it, or nullptr for none
  };
  const Step steps[] = {
      {{"--depth", "16", "--save-preset", "look.json"}, "look.json", "16"},
      {{"--preset", "look.json", "--contrast", "2", "--save-preset", "look3.json"}, "look3.json", "16"},
      {{"--preset", "look3.json", "-o", "a.jpg", "--save-preset", "jpeg.json"}, "jpeg.json", "16"},
      {{"--preset", "look3.json", "--depth", "8", "--save-preset", "eight.json"}, "eight.json", "8"},
      {{"--depth", "32", "--save-preset", "float.json", "-o", "b.exr"}, "float.json", "32"},
      {{"--contrast", "2", "--save-preset", "none.json"}, "none.json", nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.saved);
    const RunResult run = RunVortelle(Concat({"render"}, step.args), folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json saved = nlohmann::json::parse(ReadFile(folder.Path(step.saved)));
    if (step.depth) {
      EXPECT_EQ(saved["Frame"]["Depth"].dump(), step.depth);
    } else {
      EXPECT_FALSE(saved["Frame"].contains("Depth"));
    }
  }
  EXPECT_EQ(nlohmann::json::parse(ReadFile(folder.Path("look3.json")))["Contrast"], 2);
  EXPECT_EQ(ReadFile(folder.Path("a.jpg")).substr(0, 2), "\xFF\xD8") << "a JPEG, 8-bit, though the preset says 16";

  const RunResult bad = RunVortelle({"render", "--depth", "12", "--save-preset", "p.json"}, folder.path());
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--depth 12: a preset holds --depth 8, 16 or 32"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vortelle::test
