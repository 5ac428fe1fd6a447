// Every class of bad input: a one-line message naming the problem, a non-zero
// exit status, and no output file (nor a temporary one) left behind.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

struct BadInput {
  const char* what;
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  const char* message;            // part of the one line expected
  const char* preset = nullptr;   // written to {dir}/p.json first
  const char* folder = nullptr;   // made in {dir} first
  const char* file = nullptr;     // a text file made in {dir} first
};

const BadInput kCases[] = {
    {"unknown option", {"--bogus", "1", "-o", "{dir}/out.png"}, "--bogus"},
    {"unknown subcommand argument", {"render", "extra", "-o", "{dir}/out.png"}, "extra"},
    {"slider above its range", {"--scale", "200", "-o", "{dir}/out.png"}, "--scale \"200\" is outside the valid range 0.1 to 100"},
    {"slider below its range", {"--contrast", "-0.5", "-o", "{dir}/out.png"}, "0 to 5"},
    {"integer slider above its range", {"--random-seed", "10000", "-o", "{dir}/out.png"}, "0 to 9999"},
    {"integer slider with a fraction", {"--random-seed", "1.5", "-o", "{dir}/out.png"}, "not a whole number"},
    {"not a number", {"--flow-strength", "strong", "-o", "{dir}/out.png"}, "is not a number"},
    {"not a finite number", {"--flow-strength", "nan", "-o", "{dir}/out.png"}, "not a finite number"},
    {"item not in the popup", {"--flow-type", "spiral", "-o", "{dir}/out.png"}, "Directional, Swirl or Turbulence"},
    {"popup number past the items", {"--flow-type", "4", "-o", "{dir}/out.png"}, "1 to 3"},
    {"point without y", {"--offset", "10", "-o", "{dir}/out.png"}, "X,Y"},
    {"angle beyond fixed point", {"--flow-angle", "40000", "-o", "{dir}/out.png"}, "range the host can hold"},
    {"width zero", {"--width", "0", "-o", "{dir}/out.png"}, "--width 0 is outside 1 to 30000"},
    {"height over the host's limit", {"--height", "30001", "-o", "{dir}/out.png"}, "--height 30001 is outside 1 to 30000"},
    {"depth not offered", {"--depth", "12", "-o", "{dir}/out.png"}, "--depth"},
    {"unknown extension", {"-o", "{dir}/out.jpg"}, "unknown output format \".jpg\""},
    {"float depth to PNG", {"--depth", "32", "-o", "{dir}/out.png"}, "PNG holds 8 or 16 bits"},
    {"folder missing", {"-o", "{dir}/missing/out.png"}, "cannot write {dir}/missing/out.png"},
    {"output is a folder", {"-o", "{dir}/taken.png"}, "it is a folder", nullptr, "taken.png"},
    {"plug-in missing", {"--plugin", "{dir}/none.so", "-o", "{dir}/out.png"}, "plug-in not found: {dir}/none.so"},
    {"plug-in not a binary", {"--plugin", "{dir}/text.so", "-o", "{dir}/out.png"}, "cannot load plug-in {dir}/text.so", nullptr, nullptr, "text.so"},
    {"plug-in does not register", {"--plugin", FAKE_NO_REGISTRATION, "-o", "{dir}/out.png"}, "exports no PluginDataEntryFunction"},
    {"plug-in is another effect", {"--plugin", FAKE_OTHER_EFFECT, "-o", "{dir}/out.png"}, "is not Vortelle: its match name is \"Someone_Else\""},
    {"entry point missing", {"--plugin", FAKE_NO_ENTRY_POINT, "-o", "{dir}/out.png"}, "does not export its entry point \"EffectMain\""},
    {"EffectMain returns an error", {"--plugin", FAKE_RENDER_ERROR, "-o", "{dir}/out.png"}, "failed to render: PF_Err_INTERNAL_STRUCT_DAMAGED (error 512)"},
    {"EffectMain error in a loop", {"loop", "--frames", "2", "--plugin", FAKE_RENDER_ERROR, "-o", "{dir}/f_#.png"}, ": the plug-in failed to render: PF_Err_INTERNAL_STRUCT_DAMAGED"},
    {"preset missing", {"--preset", "{dir}/none.json", "-o", "{dir}/out.png"}, "cannot read preset {dir}/none.json"},
    {"preset not JSON", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "is not valid JSON", "{\"Scale\": "},
    {"preset not an object", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "is not a JSON object", "[1, 2]"},
    {"preset names an unknown parameter", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "unknown parameter \"Glow\"", "{\"Glow\": 1}"},
    {"preset value out of range", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "\"Scale\": \"0.01\" is outside the valid range 0.1 to 100", "{\"Scale\": 0.01}"},
    {"preset item not in the popup", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "\"Flow Type\"", "{\"Flow Type\": \"Vortex\"}"},
    {"preset value of the wrong kind", {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"}, "not a number, a name or [x, y]", "{\"Offset\": {\"x\": 1}}"},
    {"preset cannot be saved", {"--save-preset", "{dir}/missing/p.json", "-o", "{dir}/out.png"}, "cannot write {dir}/missing/p.json"},
    {"loop without --frames", {"loop", "-o", "{dir}/f_#.png"}, "--frames"},
    {"loop of no frames", {"loop", "--frames", "0", "-o", "{dir}/f_#.png"}, "--frames 0 is outside 1 to 1000000"},
    {"loop pattern without a number", {"loop", "--frames", "3", "-o", "{dir}/out.png"}, "has no frame number"},
    {"loop pattern with two numbers", {"loop", "--frames", "3", "-o", "{dir}/f_##_##.png"}, "more than one frame number"},
    {"loop range outside the loop", {"loop", "--frames", "3", "--range", "2-5", "-o", "{dir}/f_#.png"}, "outside the loop's frames 0 to 2"},
    {"loop range backwards", {"loop", "--frames", "9", "--range", "5-2", "-o", "{dir}/f_#.png"}, "--range 5-2"},
    {"loop range not numbers", {"loop", "--frames", "9", "--range", "a-b", "-o", "{dir}/f_#.png"}, "is not A-B"},
    {"no threads", {"--threads", "0", "-o", "{dir}/out.png"}, "--threads 0 is outside 1 to 1024"},
    {"more threads than a host would start", {"loop", "--frames", "2", "--threads", "5000", "-o", "{dir}/f_#.png"}, "--threads 5000 is outside 1 to 1024"},
    {"threads not a number", {"--threads", "all", "-o", "{dir}/out.png"}, "--threads"},
};

std::string Expand(std::string text, const std::string& dir) {
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  return text;
}

TEST(BadInput, EachGivesOneLineANonZeroStatusAndNoFile) {
  for (const BadInput& c : kCases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const std::string dir = folder.Path("").substr(0, folder.Path("").size() - 1);
    std::vector<std::string> before;
    if (c.preset) {
      std::ofstream(folder.Path("p.json")) << c.preset;
      before.push_back("p.json");
    }
    if (c.folder) {
      std::filesystem::create_directory(folder.Path(c.folder));
      before.push_back(c.folder);
    }
    if (c.file) {
      std::ofstream(folder.Path(c.file)) << "not a plug-in\n";
      before.push_back(c.file);
    }
    std::sort(before.begin(), before.end());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Expand(arg, dir));

    const RunResult run = RunVortelle(args);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.out, "");
    const std::string message = Expand(c.message, dir);
    EXPECT_NE(run.err.find(message), std::string::npos) << "expected \"" << message << "\" in: " << run.err;
    EXPECT_EQ(run.err.rfind("vortelle: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(folder.Files(), before);
  }
}

}  // namespace
}  // namespace vortelle::test
