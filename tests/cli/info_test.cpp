// `vortelle info`, the help and --version say what the plug-in declared: the
// options come from the loaded binary, not from a table of vortelle's own;
// every command's help lists its options in groups, with units, ranges and
// defaults.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "processors/processor_count.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

// Each part is searched for from the start of the text, so neither order nor repetition is
// checked. EXPECT rather than ASSERT lets one run report every missing part, each with the whole
// text beside it.
void ExpectAll(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

TEST(Info, ShowsIdentityAndTheDeclaredParameters) {
  const RunResult run = RunVortelle({"info"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The runs of spaces are part of what is matched, here and in the rows below, so a change of
  // column width fails this test as surely as a changed value.
  ExpectAll(run.out, {"Display name  Vortelle", "Match name    Braxo_Vortelle", "Category      Generate",
                      "Version       1.0.0", "0x06000440 (USE_OUTPUT_EXTENT, PIX_INDEPENDENT, DEEP_COLOR_AWARE",
                      "0x08000000 (SUPPORTS_THREADED_RENDERING)", "Read from     registration",
                      "An effect that generates fluid-like grayscale maps."});
  // One row per parameter, with its option, type, ranges, default and items.
  ExpectAll(run.out, {"2   Scale                --scale                float slider  0.1 to 100   0.1 to 10     5",
                      "4   Flow Type            --flow-type            popup         1 to 3                     "
                      "Directional         Directional|Swirl|Turbulence",
                      "12  Random Seed          --random-seed          slider        0 to 9999    0 to 9999     0",
                      "13  Animation Phase      --animation-phase      angle         any"});
}

// True only if the file opened and took the text. The kernel judges a cgroup setting when it is
// written, so the flush has to come before good(): without it the text would still be in the
// stream's buffer, and a refusal would surface only in the destructor, where nobody sees it.
bool WriteCgroupFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  file.flush();
  return file.good();
}

// A CPU quota (a container's --cpus, Kubernetes' limits.cpu) counts as well
// as the affinity mask: vortelle run in a cgroup of its own, allowed two
// processors' time.
TEST(Info, ProcessorsCountACgroupsCpuQuota) {
  if (geteuid() != 0) GTEST_SKIP() << "making a cgroup needs root";
  bool v1 = false;
  // The folders are those of the test's own cgroup, and v1 decides below which files hold the
  // quota.
  const std::vector<std::string> folders =
      CpuQuotaFolders(ReadFile("/proc/self/mountinfo"), ReadFile("/proc/self/cgroup"), v1);
  if (folders.empty()) GTEST_SKIP() << "no cgroup with a CPU controller is mounted here";
  // The process id keeps the groups of test runs going on at the same time apart.
  const std::string group = folders.front() + "/vortelle-test-" + std::to_string(getpid());
  std::error_code error;
  // create_directory also returns false, without an error, when the folder is already there. Such
  // a group is left alone, so the removal below only ever takes away a group made here.
  if (!std::filesystem::create_directory(group, error))
    GTEST_SKIP() << "cannot make the cgroup " << group << ": " << error.message();
  // Both forms allow 200000 µs of processor time in every 100000 µs, which is two processors'
  // worth. Version 1 has a file each for period and quota; version 2 has one file, quota first.
  const bool quota = v1 ? WriteCgroupFile(group + "/cpu.cfs_period_us", "100000") &&
                              WriteCgroupFile(group + "/cpu.cfs_quota_us", "200000")
                        : WriteCgroupFile(group + "/cpu.max", "200000 100000");
  RunResult run;
  // The shell moves itself into the group ($$ is its own process id), then exec turns that same
  // process into vortelle, which is thus inside the quota from its first instruction. If the move
  // fails, && keeps vortelle from running outside the group, and the status check below fails.
  if (quota)
    run = RunProgram("/bin/sh", {"-c", "echo $$ > " + group + "/cgroup.procs && exec " + VORTELLE_CLI + " info"});
  // Done before the skip and the assertions, since either may leave the test and would otherwise
  // leave the group behind. Removing the folder is enough, as the kernel's files in it need no
  // deleting; the error argument keeps a failed removal from throwing.
  std::filesystem::remove(group, error);  // once the process in it has ended
  if (!quota) GTEST_SKIP() << "cannot set a CPU quota in " << group;
  ASSERT_EQ(run.status, 0) << run.err;
  // The smaller of quota and processors counts: 2 where this process may use eight, but 1 where it
  // may use only one.
  ExpectAll(run.out, {"Processors    " + std::to_string(std::min(2, ProcessorCount())) + " of this machine's"});
}

// The same declarations for programs (the guide's gallery reads them).
TEST(Info, JsonGivesTheDeclarationsInTheCommandLinesTerms) {
  const RunResult run = RunVortelle({"info", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json info = nlohmann::json::parse(run.out);
  EXPECT_EQ(info["name"], "Vortelle");
  EXPECT_EQ(info["matchName"], "Braxo_Vortelle");
  EXPECT_EQ(info["category"], "Generate");
  const nlohmann::json& params = info["params"];
  // This must stop the test when it fails, because the checks below index the array by position,
  // up to 13.
  ASSERT_EQ(params.size(), 14u);
  EXPECT_EQ(params[0]["type"], "layer");
  EXPECT_FALSE(params[0].contains("option")) << "the input layer has no option";
  // Comparing whole objects also catches a key too many or too few, while the order of keys does
  // not matter.
  EXPECT_EQ(params[1], nlohmann::json::parse(
                           R"({"index": 1, "name": "Offset", "type": "point", "option": "--offset", "defaultPercent": [0, 0]})"));
  // Numbers compare by value, so a default written as 5.0 would equal this 5.
  EXPECT_EQ(params[2], nlohmann::json::parse(R"({"index": 2, "name": "Scale", "type": "float", "option": "--scale",
      "validMin": 0.1, "validMax": 100, "sliderMin": 0.1, "sliderMax": 10, "precision": 2, "default": 5})"));
  // The limits of a popup are item numbers counted from 1, but its default is the item's text.
  EXPECT_EQ(params[4], nlohmann::json::parse(R"({"index": 4, "name": "Flow Type", "type": "popup", "option": "--flow-type",
      "validMin": 1, "validMax": 3, "sliderMin": 1, "sliderMax": 3, "items": ["Directional", "Swirl", "Turbulence"],
      "default": "Directional"})"));
  // Compared as text, because the float nearest 0.8, widened to a double, would print as
  // 0.800000011920929.
  EXPECT_EQ(params[8]["default"].dump(), "0.8") << "float sliders' numbers are the floats the effect declares";
  EXPECT_EQ(params[12]["default"], 0);
  EXPECT_EQ(params[12]["sliderMax"], 9999);
  EXPECT_EQ(params[13], nlohmann::json::parse(
                            R"({"index": 13, "name": "Animation Phase", "type": "angle", "option": "--animation-phase", "default": 0})"));
}

void ExpectNone(const std::string& text, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) EXPECT_EQ(text.find(part), std::string::npos) << part << " in\n" << text;
}

const std::vector<std::string> kRenderHelp = {
    "Usage: vortelle render [OPTIONS]", "Frame:", "Output:", "Plug-in:", "Examples:",
    "Effect (names, ranges and defaults from the plug-in's declarations):",
    "--width PIXELS", "Frame width, 1 to 30000 (default 1920)", "--fit stretch|cover",
    "--offset X,Y", "X,Y in pixels; default 0,0", "--scale NUMBER", "Scale: 0.1 to 100 (slider 0.1 to 10); default 5",
    "--flow-type ITEM", "Flow Type: Directional, Swirl or Turbulence", "--flow-angle DEGREES", "any angle in degrees",
    "--maximum-sharpness NUMBER", "Maximum Sharpness: 0 to 1; default 0.8", "--random-seed WHOLE",
    "Random Seed: 0 to 9999; default 0", "--animation-phase DEGREES", "--preset NAME|FILE", "-o,--output FILE",
    "--depth BITS", "PNG 8 (default) or 16", "--compression NAME", "--save-preset FILE", "--quiet", "--plugin FILE"};
// The last two entries are options that render has as well: loop's help must list the frame and
// effect options beside its own.
const std::vector<std::string> kLoopHelp = {
    "Usage: vortelle loop [OPTIONS]", "Loop:", "--frames N", "1 to 1000000; required", "--range A-B", "--jobs J",
    "one per processor core", "--fps RATE", "(default 30)", "-o,--output PATTERN", ".mp4", ".gif",
    "--width PIXELS", "--scale NUMBER"};

TEST(Help, EveryCommandListsItsOptionsGroupedWithUnitsRangesAndDefaults) {
  // The third form names no command and must still give render's help.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"render", "--help"}, {"help", "render"}, {"--width", "64", "--help"}, {"render", "-h"}}) {
    // Reads two words, so each list in this loop needs at least two.
    SCOPED_TRACE(args[0] + " " + args[1]);
    const RunResult run = RunVortelle(args);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectAll(run.out, kRenderHelp);
    ExpectNone(run.out, {"Loop:", "--frames"});
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"loop", "--help"}, {"help", "loop"}}) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    const RunResult run = RunVortelle(args);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectAll(run.out, kLoopHelp);
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"help"}, {"--help"}, {"-h"}}) {
    SCOPED_TRACE(args[0]);
    const RunResult run = RunVortelle(args);
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectAll(run.out, {"Usage: vortelle [OPTIONS] [COMMAND]", "Commands:", "render", "loop", "info", "help",
                        "vortelle help COMMAND", "Exit status: 0 done, 1 failed, 2"});
  }
  const RunResult info = RunVortelle({"help", "info"});
  ASSERT_EQ(info.status, 0) << info.err;
  ExpectAll(info.out, {"Usage: vortelle info [OPTIONS]", "--plugin FILE"});
}

TEST(Help, ListsTheOptionsOfWhicheverPluginIsLoadedOrSaysWhyNone) {
  // A plug-in that declares only an angle gets only that effect option.
  RunResult run = RunVortelle({"--plugin", FAKE_RENDER_ERROR, "render", "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAll(run.out, {"--animation-phase DEGREES", "--width PIXELS"});
  ExpectNone(run.out, {"--scale NUMBER", "--flow-type ITEM"});
  // No plug-in at all: the rest of the help, and why the effect is missing.
  const TempFolder folder;
  // The path lies in a new, empty folder, so no such file can exist. Help still exits with 0 here,
  // whereas --version exits with 1 when the plug-in is missing.
  run = RunVortelle({"render", "--help"}, RunOptions{"", {"VORTELLE_PLUGIN=" + folder.Path("none.so")}, ""});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectAll(run.out, {"--width PIXELS", "--depth BITS", "The effect options are missing from this help:",
                      "plug-in not found:", "$VORTELLE_PLUGIN"});
  ExpectNone(run.out, {"--scale NUMBER"});
}

// A person reads "1.0.0"; the version word's stage and build are in info,
// under their own name.
TEST(Info, VersionNamesTheCommandAndThePluginOrWhyThePluginDidNotLoad) {
  RunResult run = RunVortelle({"--version"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "vortelle 1.0.0\nplug-in Vortelle 1.0.0, " + std::string(VORTELLE_PLUGIN_SO) + "\n");
  run = RunVortelle({"info"});
  ExpectAll(run.out, {"Version       1.0.0\n", "Stage, build  develop, build 1 (of the version word 0x00080001)"});
  EXPECT_EQ(nlohmann::json::parse(RunVortelle({"info", "--json"}).out)["versionStage"], "develop, build 1");

  const TempFolder folder;
  // A file that exists but cannot be loaded, to get the second message below rather than "not
  // found".
  WriteFile(folder.Path("bad.so"), "not a plug-in");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string out;  // the plug-in line
    int status;
  };
  // The option is tried after and before --version, as two words and joined with =, and then the
  // environment variable in its place.
  const Case cases[] = {
      {{"--version", "--plugin", folder.Path("none.so")}, {},
       "plug-in: not found: " + folder.Path("none.so") + " (vortelle looks for ", 1},
      {{"--plugin=" + folder.Path("bad.so"), "--version"}, {},
       "plug-in: did not load (cannot load plug-in " + folder.Path("bad.so") + ": ", 1},
      {{"--version"}, {"VORTELLE_PLUGIN=" + folder.Path("none.so")}, "plug-in: not found: " + folder.Path("none.so"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    run = RunVortelle(c.args, RunOptions{"", c.env, ""});
    EXPECT_EQ(run.status, c.status);
    // rfind from position 0 can match only at the start, so this tests a prefix; what follows,
    // such as the loader's own words, is left open.
    EXPECT_EQ(run.out.rfind("vortelle 1.0.0\n" + c.out, 0), 0u) << run.out;
    // Two newlines mean the reason for the failure stayed on the plug-in's line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
  }
  // Other words beside --version are refused, as anywhere.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--version", "render"}, {"--version", "--width", "5"}, {"--version", "two\nlines"}}) {
    run = RunVortelle(args);
    // Status 2 marks a wrong command line, as against 1 for a plug-in that did not load.
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("vortelle: --version takes no other arguments, not \"", 0), 0u) << run.err;
    // Matters most for the argument with a newline in it, which must not split the message in two.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// The manual page keeps the help's separate lines apart (roff would run them
// together) and names the folder of looks among its files.
TEST(Help, ManualPageKeepsTheHelpsLinesAndNamesTheLooksFolder) {
  const RunResult run = RunVortelle({"help", "--man"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The newlines and .br requests are matched together with the words, so a break lost between two
  // formats fails here.
  ExpectAll(run.out, {"Bits per channel, by format:\n.br\nPNG 8 (default) or 16\n.br\nEXR 32 (float, default)",
                      "EXR zip (default), piz, dwaa or none\n.br\nTIFF zip (default), lzw or none",
                      ".SH FILES\n", ".I /usr/share/vortelle/presets/\nThe looks that ship, read by"});
}

}  // namespace
}  // namespace vortelle::test
