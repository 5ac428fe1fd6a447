// Every class of bad input: a one-line message naming the problem, exit
// status 2 when the command line was not understood (1 for files, plug-ins
// and renders that fail), and nothing left behind: no output file, no
// temporary file, no folder made for the output.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"
#include "writers/utf8_files.h"

namespace vortelle::test {
namespace {

// Runs the program through RunVortelle on inputs chosen to stretch or break its rules, then checks
// the exit status, the text on standard error and, in most tests, the files left behind. Each test
// walks a table, and one loop body turns a row into fixtures, arguments and expectations, so a new
// rule usually needs just a new row. Rows are written before their temporary folder exists: in the
// first two tests they hold the placeholder {dir}, which Expand fills in per row, while the last
// test uses names relative to the folder. The checks are EXPECTs inside a SCOPED_TRACE, so a
// failing row is named and the rows after it still run.
constexpr int kUsage = 2, kFailed = 1;

// One row of kCases, filled in by position. The last three fields default to null, meaning no such
// fixture, so a row that needs just a text file writes nullptr, nullptr, "taken.txt" after its
// status.
struct BadInput {
  const char* what;
  // Passed in this order once {dir} is replaced. A row may leave out the command word: the
  // messages expected for bare options such as --bogus speak of render.
  std::vector<std::string> args;  // "{dir}" stands for the test's folder
  // Matched as a substring after {dir} is replaced here too, so a row can pin the whole wording or
  // just the part that matters, such as "(did you mean --width?)".
  const char* message;            // part of the one line expected
  // Depends on where the bad value was found, not on what is wrong with it: --contrast -0.5 on the
  // command line expects kUsage, while "Contrast": 7 inside a preset file expects kFailed.
  int status;
  const char* preset = nullptr;   // written to {dir}/p.json first
  const char* folder = nullptr;   // made in {dir} first
  const char* file = nullptr;     // a text file made in {dir} first
};

// A valid output for rows that test something else, so the fault under test is the one the program
// meets. If the program wrongly accepted such a row, the out.png it wrote would show up in the
// comparison of files. This and kPreset must stay above kCases: objects in one source file are
// initialised from top to bottom, and the table copies both.
const std::vector<std::string> kOut = {"-o", "{dir}/out.png"};
// Reads the p.json that the row's preset text creates. A row without that text gets no such file,
// which is how "preset missing" works, and "preset is a folder" makes a folder of that name
// instead.
const std::vector<std::string> kPreset = {"--preset", "{dir}/p.json", "-o", "{dir}/out.png"};

// Appends more to args and returns the result. args is taken by value, so shared lists such as
// kOut, or image in the last test, stay unchanged. With({"--width", "0"}) gives --width 0 -o
// {dir}/out.png; a second argument replaces that ending, as the rows for other file formats do.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more = kOut) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Limits are mostly probed one step outside: 0 and 30001 for a size of 1 to 30000, or range 0-4 of
// a 4-frame loop, whose last frame is 3. For the narrow pattern, 120 frames end at 119, which
// needs three digits where ## gives two. The quotes in the messages matter as well: a value that
// reads as a number is shown bare, as in --width 12.5, while 12px and 0x40 are quoted. Columns and
// lines count from 1, so {"Scale": 3 x} has its x at column 13.
const BadInput kCases[] = {
    // The command line: unknown names, with the closest known ones.
    {"unknown option", With({"--bogus", "1"}), "unknown option --bogus for render; see vortelle help render", kUsage},
    {"option of another name", With({"--seed", "3"}), "unknown option --seed for render (did you mean --random-seed?)", kUsage},
    {"option misspelt", With({"--widht", "8"}), "(did you mean --width?)", kUsage},
    {"option in another case", With({"--Flow-Type", "swirl"}), "(did you mean --flow-type?)", kUsage},
    {"option of another command", With({"render", "--frames", "3"}), "--frames is an option of loop, not render", kUsage},
    {"unknown command", {"rendr"}, "unknown command \"rendr\" (did you mean render?)", kUsage},
    {"help on an unknown command", {"help", "lopp"}, "there is no command \"lopp\" (did you mean loop?)", kUsage},
    {"stray word", With({"render", "extra"}), "render takes no argument \"extra\"", kUsage},
    {"option without its value", {"--width"}, "--width needs a value", kUsage},
    {"switch with a value", With({"--quiet=maybe"}), "--quiet is a switch and takes no value", kUsage},
    {"option after --", {"render", "--", "-o", "{dir}/out.png"}, "-o came after --", kUsage},
    // Effect values, checked against the plug-in's declarations.
    {"slider above its range", With({"--scale", "200"}), "--scale 200 is outside the valid range 0.1 to 100", kUsage},
    {"slider below its range", With({"--contrast", "-0.5"}), "--contrast -0.5 is outside the valid range 0 to 5", kUsage},
    {"integer slider above its range", With({"--random-seed", "10000"}), "--random-seed 10000 is outside the valid range 0 to 9999", kUsage},
    {"integer slider with a fraction", With({"--random-seed", "1.5"}), "--random-seed 1.5 is not a whole number", kUsage},
    {"hex effect value", With({"--random-seed", "0x10"}), "--random-seed \"0x10\" is hex: write numbers in decimal", kUsage},
    {"not a number", With({"--flow-strength", "strong"}), "--flow-strength \"strong\" is not a number", kUsage},
    {"not a finite number", With({"--flow-strength", "nan"}), "--flow-strength \"nan\" is not a finite number", kUsage},
    {"item not in the popup", With({"--flow-type", "spiral"}), "--flow-type \"spiral\" is not one of Directional, Swirl or Turbulence (or 1 to 3)", kUsage},
    {"popup number past the items", With({"--flow-type", "4"}), "--flow-type 4 is not one of", kUsage},
    {"point without y", With({"--offset", "10"}), "--offset 10 is not a point: write X,Y in pixels", kUsage},
    {"angle beyond fixed point", With({"--flow-angle", "40000"}), "--flow-angle 40000 is outside the range the host can hold", kUsage},
    // Frame and output options: decimal numbers within their ranges.
    {"width zero", With({"--width", "0"}), "--width 0 is outside 1 to 30000 pixels", kUsage},
    {"height over the host's limit", With({"--height", "30001"}), "--height 30001 is outside 1 to 30000 pixels", kUsage},
    {"width in hex", With({"--width", "0x40"}), "--width \"0x40\" is hex: write numbers in decimal", kUsage},
    {"height in octal", With({"--height", "0o17"}), "--height \"0o17\" is octal: write numbers in decimal", kUsage},
    {"width empty", With({"--width", ""}), "--width needs a whole number, 1 to 30000 pixels", kUsage},
    {"width with a fraction", With({"--width", "12.5"}), "--width 12.5 is not a whole number", kUsage},
    {"width with a unit", With({"--width", "12px"}), "--width \"12px\" is not a whole number", kUsage},
    {"depth not offered", With({"--depth", "12"}), "--depth 12: png files take --depth 8 or 16", kUsage},
    {"float depth to PNG", With({"--depth", "32"}), "--depth 32: png files take --depth 8 or 16", kUsage},
    {"compression for PNG", With({"--compression", "zip"}), "--compression: png files take no compression choice", kUsage},
    {"unknown EXR compression", With({"--compression", "lzma"}, {"-o", "{dir}/out.exr"}), "--compression \"lzma\": exr files take zip, piz, dwaa or none", kUsage},
    {"quality for PNG", With({"--quality", "90"}), "--quality is for JPEG files", kUsage},
    {"quality past 100", With({"--quality", "101"}, {"-o", "{dir}/out.jpg"}), "--quality 101 is outside 1 to 100", kUsage},
    {"float depth to JPEG", With({"--depth", "16"}, {"-o", "{dir}/out.jpg"}), "--depth 16: jpeg files take --depth 8", kUsage},
    {"unknown TIFF compression", With({"--compression", "piz"}, {"-o", "{dir}/out.tif"}), "--compression \"piz\": tiff files take zip, lzw or none", kUsage},
    {"unknown extension", {"-o", "{dir}/out.bmp"}, "unknown output format \".bmp\" in \"{dir}/out.bmp\"", kUsage},
    {"no extension", {"-o", "{dir}/out"}, "unknown output format (no extension) in \"{dir}/out\"", kUsage},
    {"unknown --format", With({"--format", "bmp"}), "--format \"bmp\" is not one of png, exr, tiff, jpeg, mp4, webm, mov or gif", kUsage},
    {"empty output name", {"-o", ""}, "-o needs a file name", kUsage},
    {"a video from render", {"-o", "{dir}/out.mp4"}, "mp4 is a video: videos come from loops", kUsage},
    {"both to standard output", With({"--save-preset", "-"}, {"-o", "-"}), "-o - and --save-preset - cannot both", kUsage},
    // Loops.
    {"loop without --frames", {"loop", "-o", "{dir}/f_#.png"}, "loop needs --frames N", kUsage},
    {"loop of no frames", {"loop", "--frames", "0", "-o", "{dir}/f_#.png"}, "--frames 0 is outside 1 to 1000000 frames", kUsage},
    {"loop past the most frames", {"loop", "--frames", "1000001", "-o", "{dir}/f_#.png"}, "--frames 1000001 is outside 1 to 1000000", kUsage},
    {"frames in hex", {"loop", "--frames", "0x10", "-o", "{dir}/f_#.png"}, "--frames \"0x10\" is hex", kUsage},
    {"range one past the last frame", {"loop", "--frames", "4", "--range", "0-4", "-o", "{dir}/f_#.png"}, "--range 0-4 is outside the loop's frames 0 to 3", kUsage},
    {"range reversed", {"loop", "--frames", "9", "--range", "7-3", "-o", "{dir}/f_#.png"}, "--range 7-3 is reversed: the first frame comes first (3-7)", kUsage},
    {"range not numbers", {"loop", "--frames", "9", "--range", "a-b", "-o", "{dir}/f_#.png"}, "--range \"a-b\" is not A-B", kUsage},
    {"slice past the last", {"loop", "--frames", "8", "--slice", "8/8", "-o", "{dir}/f_#.png"}, "--slice 8/8: I counts from 0, so of 8 slices it is 0 to 7", kUsage},
    {"slice of no slices", {"loop", "--frames", "8", "--slice", "0/0", "-o", "{dir}/f_#.png"}, "--slice 0/0: N, the number of slices, is 1 or more", kUsage},
    {"more slices than frames", {"loop", "--frames", "8", "--slice", "0/9", "-o", "{dir}/f_#.png"}, "--slice 0/9: 9 slices of a loop of 8 frames would leave some empty; at most 8", kUsage},
    {"slice negative", {"loop", "--frames", "8", "--slice", "-1/4", "-o", "{dir}/f_#.png"}, "--slice -1/4: I counts from 0", kUsage},
    {"slice malformed", {"loop", "--frames", "8", "--slice", "3", "-o", "{dir}/f_#.png"}, "--slice 3 is not I/N", kUsage},
    {"slice of three numbers", {"loop", "--frames", "8", "--slice", "1/2/4", "-o", "{dir}/f_#.png"}, "--slice \"1/2/4\" is not I/N", kUsage},
    {"slice and range", {"loop", "--frames", "8", "--slice", "0/2", "--range", "0-3", "-o", "{dir}/f_#.png"}, "--range and --slice both choose the frames to render", kUsage},
    {"slice of a video", {"loop", "--frames", "4", "--slice", "0/2", "-o", "{dir}/l.mp4"}, "--slice chooses among frame files; a video holds the whole loop", kUsage},
    {"skip-existing to standard output", {"loop", "--frames", "2", "--skip-existing", "-o", "-"}, "--skip-existing chooses among frame files; -o - writes the frames to standard output", kUsage},
    {"claim of a video", {"loop", "--frames", "3", "--claim", "-o", "{dir}/l.mp4"}, "--claim chooses among frame files; a video holds the whole loop", kUsage},
    {"claim given a value", {"loop", "--frames", "3", "--claim=maybe", "-o", "{dir}/f_#.png"}, "--claim is a switch and takes no value", kUsage},
    {"negative jobs", {"loop", "--frames", "9", "--jobs", "-1", "-o", "{dir}/f_#.png"}, "--jobs -1 is outside 0 to 256", kUsage},
    {"negative threads", With({"--threads", "-1"}), "--threads -1 is outside 0 to 1024", kUsage},
    {"more threads than a host would start", {"loop", "--frames", "2", "--threads", "5000", "-o", "{dir}/f_#.png"}, "--threads 5000 is outside 0 to 1024", kUsage},
    {"threads not a number", With({"--threads", "all"}), "--threads", kUsage},
    {"pattern without a number", {"loop", "--frames", "3", "-o", "{dir}/out.png"}, "has no frame number", kUsage},
    // vortelle frei0r: the host, the loop and what a host can be given.
    {"frei0r without a host", {"frei0r"}, "frei0r needs --host ffmpeg, melt or gstreamer", kUsage},
    {"frei0r for another host", {"frei0r", "--host", "vlc"}, "--host \"vlc\" is not a host: ffmpeg, melt or gstreamer", kUsage},
    {"frei0r rate without a loop", {"frei0r", "--host", "melt", "--fps", "25"}, "--fps is the rate of a loop: give --frames N too", kUsage},
    {"frei0r loop of no frames", {"frei0r", "--host", "melt", "--frames", "0"}, "--frames 0 is outside 1 to 1000000 frames", kUsage},
    {"frei0r value GStreamer refuses", {"frei0r", "--host", "gstreamer", "--flow-angle", "400"}, "GStreamer takes frei0r values 0 to 1 only, and Flow Angle would be", kUsage},
    {"frei0r of a covering preset", {"frei0r", "--host", "ffmpeg", "--preset", "{dir}/p.json"}, "the frei0r source paints the picture stretched", kUsage, R"({"Frame": {"Fit": "cover"}})"},
    {"pattern with two numbers", {"loop", "--frames", "3", "-o", "{dir}/f_##_##.png"}, "more than one frame number", kUsage},
    {"pattern too narrow for the loop", {"loop", "--frames", "120", "-o", "{dir}/two_##.png"}, "numbers frames with 2 digits, but the loop's last frame, 119, needs 3: write ###", kUsage},
    {"frame rate for frame files", {"loop", "--frames", "3", "--fps", "24", "-o", "{dir}/f_#.png"}, "--fps is for videos", kUsage},
    {"frame rate zero", {"loop", "--frames", "3", "--fps", "0", "-o", "{dir}/l.mp4"}, "--fps 0 is outside 1 to 240", kUsage},
    {"range of a video", {"loop", "--frames", "3", "--range", "0-1", "-o", "{dir}/l.mp4"}, "--range renders part of a loop as frame files", kUsage},
    {"odd-sized mp4", {"loop", "--frames", "3", "--width", "33", "--height", "20", "-o", "{dir}/l.mp4"}, "mp4 video needs an even width and height", kUsage},
    // Files.
    {"folder blocked by a file", {"-o", "{dir}/taken.txt/out.png"}, "cannot write \"{dir}/taken.txt/out.png\"", kFailed, nullptr, nullptr, "taken.txt"},
    {"output is a folder", {"-o", "{dir}/taken.png"}, "cannot write \"{dir}/taken.png\": it is a folder", kFailed, nullptr, "taken.png"},
    {"preset cannot be saved", With({"--save-preset", "{dir}/taken.txt/p.json"}), "cannot write \"{dir}/taken.txt/p.json\"", kFailed, nullptr, nullptr, "taken.txt"},
    // Plug-ins.
    {"plug-in missing", With({"--plugin", "{dir}/none.so"}), "plug-in not found: {dir}/none.so (vortelle looks for Vortelle.so beside the vortelle program, then in ../lib/vortelle/ from its folder; name another with --plugin FILE or $VORTELLE_PLUGIN)", kFailed},
    {"plug-in not a binary", With({"--plugin", "{dir}/text.so"}), "cannot load plug-in {dir}/text.so", kFailed, nullptr, nullptr, "text.so"},
    {"plug-in does not register", With({"--plugin", FAKE_NO_REGISTRATION}), "exports no PluginDataEntryFunction", kFailed},
    {"plug-in is another effect", With({"--plugin", FAKE_OTHER_EFFECT}), "is not Vortelle: its match name is \"Someone_Else\"", kFailed},
    {"entry point missing", With({"--plugin", FAKE_NO_ENTRY_POINT}), "does not export its entry point \"EffectMain\"", kFailed},
    {"EffectMain returns an error", With({"--plugin", FAKE_RENDER_ERROR}), "failed to render: PF_Err_INTERNAL_STRUCT_DAMAGED (error 512)", kFailed},
    {"plug-in registers twice", With({"--plugin", FAKE_REGISTER_TWICE}), "registered itself 2 times, not once", kFailed},
    {"plug-in cancels unasked", With({"--plugin", FAKE_UNASKED_CANCEL}), "failed to render: PF_Interrupt_CANCEL (error 517)", kFailed},
    {"16-bit from a plug-in without deep colour", With({"--plugin", FAKE_NOT_DEEP, "--depth", "16"}), "the plug-in does not render 16-bit frames", kFailed},
    {"the folders made for a failed render go again", {"--plugin", FAKE_RENDER_ERROR, "-o", "{dir}/made/deeper/out.png"}, "failed to render", kFailed},
    {"EffectMain error in a loop", {"loop", "--frames", "2", "--plugin", FAKE_RENDER_ERROR, "-o", "{dir}/new/f_#.png"}, "frame 0: the plug-in failed to render: PF_Err_INTERNAL_STRUCT_DAMAGED", kFailed},
    // Presets.
    {"preset missing", kPreset, "cannot read preset {dir}/p.json: No such file or directory", kFailed},
    {"preset is a folder", kPreset, "cannot read preset {dir}/p.json: it is a folder", kFailed, nullptr, "p.json"},
    {"preset name empty", With({"--preset", ""}), "--preset needs a file name", kUsage},
    {"preset cut short", kPreset, "preset {dir}/p.json is not valid JSON: it ends before the JSON is complete (line 2, column 12)", kFailed, "{\"Scale\": 3,\n \"Contrast\""},
    {"preset with a stray character", kPreset, "preset {dir}/p.json is not valid JSON: unexpected 'x' at line 1, column 13", kFailed, "{\"Scale\": 3 x}"},
    {"preset empty", kPreset, "preset {dir}/p.json is not valid JSON: it is empty", kFailed, "\n"},
    {"preset not an object", kPreset, "is not a JSON object of parameter values", kFailed, "[1, 2]"},
    {"preset names an unknown parameter", kPreset, "preset {dir}/p.json: unknown parameter \"Glow\"", kFailed, "{\"Glow\": 1}"},
    {"preset key of another name", kPreset, "unknown parameter \"Seed\" (did you mean \"Random Seed\"?)", kFailed, "{\"Seed\": 1}"},
    {"preset key in another case", kPreset, "unknown parameter \"flow type\" (did you mean \"Flow Type\"?)", kFailed, "{\"flow type\": 1}"},
    {"preset key given twice", kPreset, "preset {dir}/p.json: \"Scale\" is given twice", kFailed, "{\"Scale\": 3, \"Scale\": 4}"},
    {"preset value out of range", kPreset, "preset {dir}/p.json, \"Contrast\": 7 is outside the valid range 0 to 5", kFailed, "{\"Contrast\": 7}"},
    {"preset item not in the popup", kPreset, "\"Flow Type\": \"Vortex\" is not one of Directional", kFailed, "{\"Flow Type\": \"Vortex\"}"},
    {"preset value of the wrong kind", kPreset, "\"Offset\": {\"x\":1} is not a number, a name or [x, y]", kFailed, "{\"Offset\": {\"x\": 1}}"},
    {"preset frame too wide", kPreset, "\"Frame\", \"Width\": 30001 is not a whole number from 1 to 30000", kFailed, "{\"Frame\": {\"Width\": 30001}}"},
    {"preset frame setting misspelt", kPreset, "unknown setting \"Heigth\" (did you mean \"Height\"?)", kFailed, "{\"Frame\": {\"Heigth\": 5}}"},
};

// Replaces each {dir} in text with dir. It serves both arguments and expected messages, so a
// message that quotes a path is compared with the real path of that run.
std::string Expand(std::string text, const std::string& dir) {
  // The search goes on after the inserted text, not at its start, so a folder whose own name held
  // "{dir}" could not make the loop run forever.
  for (size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  // Text without the placeholder comes back unchanged, so callers can pass every argument through
  // here.
  return text;
}

// For each row it makes the fixtures, lists the folder, runs the program and lists the folder
// again. The two lists must be equal, which catches output that was left behind as well as
// fixtures that were removed.
TEST(BadInput, EachGivesOneLineItsStatusAndLeavesNothing) {
  for (const BadInput& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, so a p.json or taken.txt from one row cannot change the result of
    // the next. dir below refers into this object and is valid for this pass of the loop.
    const TempFolder folder;
    const std::string& dir = folder.path();
    if (c.preset) WriteFile(folder.Path("p.json"), c.preset);
    // The name may look like a file: "taken.png" and "p.json" are made as folders to stand where
    // the program expects to write or read a file.
    if (c.folder) std::filesystem::create_directory(folder.Path(c.folder));
    // One text serves two purposes: as text.so it is a file that cannot be loaded as a plug-in,
    // and as taken.txt it blocks a path that needs a folder of that name.
    if (c.file) WriteFile(folder.Path(c.file), "not a plug-in\n");
    // Taken after the fixtures are made and before the run. Any earlier and the fixtures
    // themselves would count as files left behind.
    const std::vector<std::string> before = FilesUnder(dir);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Expand(arg, dir));

    const RunResult run = RunVortelle(args);
    EXPECT_EQ(run.status, c.status);
    // Standard output may carry image data, as with -o -, so a refused run must put nothing there,
    // and the message belongs on standard error.
    EXPECT_EQ(run.out, "");
    const std::string message = Expand(c.message, dir);
    EXPECT_NE(run.err.find(message), std::string::npos) << "expected \"" << message << "\" in: " << run.err;
    // Searching backwards from position 0 can match just at the very start, so this asks whether
    // the line begins with the program's name. A match further in gives npos and fails.
    EXPECT_EQ(run.err.rfind("vortelle: ", 0), 0u) << run.err;
    // Exactly one newline: two would mean a second line of output, none a line left without its
    // end.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(FilesUnder(dir), before);
  }
}

// Input too long or too deep to quote whole: the line stays short and says
// what is wrong, and nothing crashes.
TEST(BadInput, LongOrDeepInputGetsAShortLine) {
  // 100000 brackets opened and closed again, so the JSON is well formed and its depth is the
  // reason to refuse it. A parser that called itself for each level without a limit could run out
  // of stack here.
  const std::string deep = "{\"Scale\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  const std::string word(100000, 'x');
  // Like BadInput, but with the preset as a std::string, since these texts are built at run time.
  // An empty preset means that no p.json is written.
  struct Case {
    const char* what;
    std::string preset;  // written to {dir}/p.json first
    std::vector<std::string> args;
    const char* message;
    int status;
    bool cut = true;  // the message quotes the input, cut short
  };
  // The first two rows lie on either side of the limit of 64 levels. Sixty brackets inside the
  // object make 61 levels, so that text parses and is refused later, as a value of the wrong kind
  // that the message quotes. The first row sets cut to false because its message names the limit
  // and quotes nothing. The 100000 nines are too large for any built-in integer and are expected
  // in quotes, like text, where 30001 in kCases is shown bare.
  const Case cases[] = {
      {"preset nested deeply", deep, kPreset, "p.json is nested deeper than 64 levels", kFailed, false},
      {"preset value nested less deeply", "{\"Scale\": " + std::string(60, '[') + std::string(60, ']') + "}", kPreset,
       "\"Scale\": [[[[", kFailed},
      {"preset value long", "{\"Flow Type\": \"" + word + "\"}", kPreset, "\"Flow Type\": \"xxxx", kFailed},
      {"preset name long", "{\"" + word + "\": 1}", kPreset, "unknown parameter \"xxxx", kFailed},
      {"number long", "", With({"--width", word}), "--width \"xxxx", kUsage},
      {"digits long", "", With({"--height", std::string(100000, '9')}), "--height \"9999", kUsage},
      {"item long", "", With({"--flow-type", word}), "--flow-type \"xxxx", kUsage},
      {"option long", "", With({"--" + word}), "unknown option --xxxx", kUsage},
      {"path long", "", {"-o", word + ".bmp"}, "unknown output format \".bmp\" in \"xxxx", kUsage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    if (!c.preset.empty()) WriteFile(folder.Path("p.json"), c.preset);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Expand(arg, folder.path()));
    const RunResult run = RunVortelle(args);
    EXPECT_EQ(run.status, c.status);
    // Failure output is limited to 400 bytes here and below, so a message that did quote all
    // 100000 characters would not flood the test log.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 400);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 400);
    // size() counts bytes, and the line holds more than the quoted value, so the room left for the
    // value is well under 300.
    EXPECT_LT(run.err.size(), 300u) << run.err.substr(0, 400);
    if (c.cut) {
      // The length check alone would miss the row with 60 brackets: its value is 120 bytes and
      // could fit whole within 300. Looking for the ellipsis shows that it was really shortened.
      EXPECT_NE(run.err.find("…"), std::string::npos) << "the value is not cut: " << run.err.substr(0, 400);
    }
  }
}

// A preset is a small regular file: a FIFO, a device or a big file is
// refused at once in one line, without waiting on it or reading on.
TEST(BadInput, PresetsAreSmallRegularFiles) {
  // One folder for all rows, unlike the tests above, because the rows hold paths into it. It must
  // be declared before cases and outlive the loop.
  const TempFolder folder;
  // An ASSERT, since without the FIFO its row would test a missing file instead. Nothing ever
  // writes to it, so a plain blocking open for reading would wait for a writer.
  ASSERT_EQ(mkfifo(folder.Path("fifo.json").c_str(), 0600), 0);
  // Valid JSON apart from its size: the padding is white space before the closing brace,
  // kTextFileLimit + 12 bytes in all. Size is therefore the one reason to refuse it.
  WriteFile(folder.Path("big.json"), "{\"Scale\": 3" + std::string(kTextFileLimit, ' ') + "}");
  // The length must be given, because a string built from the bare literal would end at the NUL.
  // The 17 bytes are 12 of JSON, the NUL and 4 of "junk", so the NUL is byte 13 counted from 1.
  // What comes before it is a complete object, which a reader stopping at the NUL would accept.
  WriteFile(folder.Path("nul.json"), std::string("{\"Scale\": 3}\0junk", 17));
  struct Case {
    std::string preset;
    std::string input;  // standard input
    const char* message;
  };
  // /dev/zero has no end, so reading until the end of the file would not finish. The "-" row sends
  // the oversized text through standard input, where no file size can be looked up beforehand, so
  // the limit has to hold while reading.
  const Case cases[] = {
      {folder.Path("fifo.json"), "", "fifo.json: it is not a regular file"},
      {"/dev/zero", "", "/dev/zero: it is not a regular file"},
      {folder.Path("big.json"), "", "big.json: it is larger than 1 MB"},
      {"-", "{\"Scale\": 3" + std::string(kTextFileLimit, ' ') + "}", "from standard input: it is larger than 1 MB"},
      {folder.Path("nul.json"), "", "nul.json is not valid JSON: it holds a NUL byte (byte 13)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    RunOptions options;
    // Matters for the "-" row alone; the others name a path and leave standard input empty.
    options.input = c.input;
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = RunVortelle({"render", "--preset", c.preset, "-o", folder.Path("out.png")}, options);
    // Uses the steady clock, which changes to the system time do not affect. Five seconds is
    // generous for a refusal and leaves room for a slow machine.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(run.status, kFailed);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 300);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err.substr(0, 300);
    // Checked by name instead of by comparing file lists, since the folder is shared and already
    // holds the fixtures.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.png")));
  }
}

// Output names up to the system's longest (255 bytes) are written, their
// hidden temporary name kept within it; longer names and paths are refused
// in one short line, leaving no file or folder behind.
TEST(BadInput, OutputNamesUpToTheLongestAreWritten) {
  // Builds a name of exactly bytes bytes, extension included: Name(243, ".png") is 239 times n and
  // then .png. bytes must be no smaller than the extension, or the unsigned subtraction wraps
  // round to a huge length.
  const auto Name = [](size_t bytes, const std::string& extension) {
    return std::string(bytes - extension.size(), 'n') + extension;
  };
  // Builds a path of 2 * folders + 5 bytes whose parts are all very short, so the limit on a
  // single name plays no part.
  const auto Nested = [](int folders) {
    std::string path;
    for (int i = 0; i < folders; ++i) path += "d/";
    return path + "x.png";
  };
  struct Case {
    std::vector<std::string> args;
    const char* message;  // "" when it succeeds
  };
  // Both lists end in -o, so the name that With appends becomes its value and is also args.back(),
  // which the loop below relies on. Tiny frames keep the runs that succeed short.
  const std::vector<std::string> image = {"render", "--quiet", "--width", "8", "--height", "8", "-o"};
  const std::vector<std::string> loop = {"loop", "--quiet", "--frames", "2", "--width", "8", "--height", "8", "-o"};
  // 255 and 256 bytes are the two sides of the limit for one name. At 255 there is no room to add
  // anything, so a temporary name cannot simply be the output name with more attached.
  // Nested(2500) is 5005 bytes and breaks the limit on paths. Nested(1100) is 2205 bytes, well
  // within it, so the number of new folders is what refuses it. The "made/" row needs a folder
  // that must be gone again after the failure.
  const Case cases[] = {
      {With(image, {Name(243, ".png")}), ""},
      {With(image, {Name(250, ".tif")}), ""},
      {With(image, {Name(255, ".png")}), ""},
      {With(loop, {Name(255, ".gif")}), ""},
      {With(image, {Name(256, ".png")}), "File name too long"},
      {With(image, {"made/" + Name(256, ".png")}), "File name too long"},
      {With(image, {Nested(2500)}), "the path is longer than 4095 bytes"},
      {With(image, {Nested(1100)}), "it needs more new folders than vortelle makes for one job"},
  };
  for (const Case& c : cases) {
    // Many rows share their first 20 characters, so the length is added to tell them apart without
    // printing up to 5005 bytes.
    SCOPED_TRACE(c.args.back().substr(0, 20) + "… (" + std::to_string(c.args.back().size()) + " bytes)");
    const TempFolder folder;
    // The output names are relative and are looked for under folder, so the run has to work from
    // there. This also keeps the lengths in the table independent of where the temporary folder
    // lies.
    const RunResult run = RunVortelle(c.args, folder.path());
    if (*c.message == '\0') {
      EXPECT_EQ(run.status, 0) << run.err;
      // Exactly one file, under the full name: a shortened name or a temporary file left beside it
      // would fail. For the GIF it also shows that both frames went into one file.
      EXPECT_EQ(FilesUnder(folder.path()), std::vector<std::string>{c.args.back()});
      continue;
    }
    EXPECT_EQ(run.status, kFailed);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 300);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    // The shortest refused name is 256 bytes, so quoting it whole would already break this limit.
    EXPECT_LT(run.err.size(), 200u) << "the path is not cut: " << run.err.substr(0, 300);
    // The folder started empty, so no list from before the run is needed.
    EXPECT_TRUE(FilesUnder(folder.path()).empty());
  }
}

}  // namespace
}  // namespace vortelle::test
