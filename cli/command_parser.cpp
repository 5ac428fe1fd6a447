/*
 * Defines the command line on a CLI11 app, fills a CommandLine from it, and words the help and the
 * usage errors. The options are bound by reference to fields of the CommandLine, so parsing writes
 * straight into it, and values stay unchecked text. A plain command line first gets its default
 * command, then the app is defined and parsed, and then FinishCommandLine settles which command
 * ran and rejects what was left over. The commands let unknown words through on purpose, so that
 * this last step can report them with suggestions. Help texts are put together from the writable
 * formats, the shipped looks and the plug-in's declarations.
 */
#include "cli/command_parser.h"

#include <algorithm>

#include "cli/plugin_search.h"
#include "host_library/effect_host.h"
#include "host_library/plugin_module.h"
#include "jobs/frame_pattern.h"
#include "jobs/param_text.h"
#include "jobs/preset_library.h"
#include "jobs/suggest.h"
#include "writers/cli_error.h"
#include "writers/file_format.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"

namespace vortelle {
namespace {

// These names are the headings in the help, and options of the same name are listed together
// whichever function adds them. An empty name would hide the option instead.
constexpr const char* kFrameGroup = "Frame";
constexpr const char* kEffectGroup = "Effect (names, ranges and defaults from the plug-in's declarations)";
constexpr const char* kOutputGroup = "Output";
constexpr const char* kLoopGroup = "Loop";
constexpr const char* kFrei0rGroup = "Host";
constexpr const char* kStudioGroup = "Studio";
constexpr const char* kPluginGroup = "Plug-in";

// Examples of what this build writes, and only that.
std::string RenderExamples() {
  std::string text =
      "Examples:\n"
      "  vortelle                                   one 1920x1080 frame with the defaults, vortelle.png\n"
      "  vortelle render --flow-type swirl --scale 3 --random-seed 17 -o swirl.png\n"
      "  vortelle render --depth 16 --width 4096 --height 4096 -o height.png\n";
  // FormatNamed is dereferenced without a test, so the format table must know a name used here
  // even when this build cannot write the format; writable alone decides whether the example
  // appears.
  if (FormatNamed("exr")->writable)
    text += "  vortelle render -o map.exr --depth 16      half-float EXR (--depth 32, the default: float)\n";
  if (FormatNamed("tiff")->writable)
    text += "  vortelle render -o displacement.tif --depth 32\n";
  text +=
      "  vortelle render --width 1600 --height 200 --fit cover -o banner.png\n"
      "  vortelle render --random-seed 17 --save-preset look.json\n"
      "                                             save the look only, render nothing\n"
      "  vortelle render --preset look.json --contrast 2 -o look2.png\n"
      "  vortelle render --preset marble -o marble.png\n"
      "                                             a look that ships with vortelle\n"
      "  vortelle render -o - | display -           the PNG to another program (ImageMagick)\n"
      "Effect values are given as in the host: sliders and angles (degrees) as\n"
      "decimal numbers, Flow Type by item name or number, Offset as X,Y in pixels.";
  return text;
}

std::string LoopExamples() {
  std::string text =
      "Examples:\n"
      "  vortelle loop --frames 120 -o frames/marble_####.png\n"
      "                                  a seamless 120-frame loop, frames 0000 to 0119\n"
      "  vortelle loop --frames 120 --range 60-119 -o frames/marble_####.png\n"
      "                                  the second half of the same loop\n";
  // The mp4 format stands in for video as a whole: its example also mentions .webm, .mov and .gif.
  if (FormatNamed("mp4")->writable)
    text +=
        "  vortelle loop --frames 120 --fps 30 -o loop.mp4\n"
        "                                  a seamless 4-second video (also .webm, .mov, .gif)\n";
  text +=
      "Frame k has Animation Phase P + 360*k/N (P is --animation-phase): the frame\n"
      "after the last would be frame 0 again, so the loop repeats without a seam.";
  return text;
}

std::string StudioExamples() {
  return "Examples:\n"
         "  vortelle studio                  serve the studio on http://127.0.0.1:" + std::to_string(kStudioPort) + "/\n"
         "  vortelle studio --port 0 --open  any free port, opened in the web browser\n"
         "  vortelle studio --width 3840 --height 2160\n"
         "                                   start with a 4K frame (exports are that size)\n"
         "The studio shows the plug-in's own pictures as you turn its controls, plays\n"
         "the loop, and exports images, frames and videos into the folder it was\n"
         "started in. Ctrl-C stops it.";
}

// Descriptions start at column 30, which leaves them 80 - 30 = 50 characters a line. HelpFormatter
// uses both numbers, so a change here moves the column and the wrapping together.
constexpr size_t kHelpWidth = 80;
constexpr size_t kOptionColumn = 30;

// Words of text in lines of at most width characters.
std::string Wrap(const std::string& text, size_t width) {
  std::string wrapped, line, word;
  auto flushWord = [&] {
    if (word.empty()) return;
    // The 1 is the space that would join the word to the line. An empty line takes any word,
    // however long, or an overlong word would first produce a blank line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      flushWord();
    } else if (c == '\n') {
      flushWord();
      wrapped += line + "\n";
      line.clear();
    } else {
      word += c;
    }
  }
  flushWord();
  return wrapped + line;
}

// CLI11's help, with descriptions wrapped to the terminal's usual 80
// columns and one blank line between groups.
class HelpFormatter : public CLI::Formatter {
 public:
  HelpFormatter() {
    column_width(kOptionColumn);
    label("Subcommands", "Commands");
    label("SUBCOMMAND", "COMMAND");
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrap(option->get_description(), kHelpWidth - kOptionColumn);
  }
  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override {
    // The text from CLI11 begins with a line break of its own; dropping that one character leaves
    // a single blank line between groups. The text must not be empty, since substr(1) throws on an
    // empty string.
    return CLI::Formatter::make_group(group, positional, options).substr(1);
  }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    return CLI::Formatter::make_usage(app, name) + "\n";
  }
  std::string make_description(const CLI::App* app) const override {
    const std::string description = app->get_description();
    // An empty description gives nothing at all, so that no blank lines stand in its place.
    return description.empty() ? "" : Wrap(description, kHelpWidth) + "\n\n";
  }
  std::string make_footer(const CLI::App* app) const override {
    const std::string footer = app->get_footer();
    // Footers are printed as they are, because wrapping would destroy the indentation of the
    // examples. Long prose in a footer has to be wrapped by whoever sets it.
    return footer.empty() ? "" : footer + "\n";
  }
};

std::string RenderOutputHelp() {
  return "Output file (default vortelle.png); its extension picks the format: " + ListExtensions(false) +
         ". - writes to standard output. Missing folders are made";
}

std::string LoopOutputHelp() {
  std::string help = "Frame files (default vortelle_####.png): #### (or " + std::string(kPrintfFrameNumber) +
                     ") is the frame number, " +
                     ListExtensions(false);
  // ListExtensions(true) lists the video formats and is empty when the build writes none; the help
  // then does not mention video.
  if (!ListExtensions(true).empty()) help += "; or one looping video: " + ListExtensions(true);
  return help + ". - writes the frames to standard output one after another. Missing folders are made";
}

// The looks found beside this vortelle are named in the help.
std::string PresetHelp() {
  const std::vector<std::string> names = ShippedPresetNames(ShippedPresetFolders());
  std::string looks;
  // Joins the names as in a sentence: one name stands alone, two give "a or b", three give "a, b
  // or c". The test for the first name comes before the test for the last, so a single name gets
  // no "or".
  for (size_t i = 0; i < names.size(); ++i) looks += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return "Effect values (and frame settings) from a JSON preset file, or a look that ships with vortelle by name" +
         (looks.empty() ? std::string() : ": " + looks) +
         ". A value with a path separator or a .json ending is a file; a bare name is a look, unless a file of "
         "that name is in the working folder (a note says so); - reads standard input. Options given here win";
}

// The placeholder shown after the option name in the help. It only informs: the value is still
// taken as text, and float sliders fall under the default.
std::string Unit(const ParamDecl& decl) {
  switch (decl.kind) {
    case ParamKind::kPoint: return "X,Y";
    case ParamKind::kPopup: return "ITEM";
    case ParamKind::kAngle: return "DEGREES";
    case ParamKind::kIntSlider: return "WHOLE";
    default: return "NUMBER";
  }
}

std::string EffectOptionHelp(const ParamDecl& decl) {
  std::string help = decl.name + ": ";
  switch (decl.kind) {
    case ParamKind::kPoint: help += "X,Y in pixels"; break;
    default: help += DescribeAccepted(decl); break;
  }
  if (decl.kind == ParamKind::kFloatSlider || decl.kind == ParamKind::kIntSlider) {
    // The range that is accepted may be wider than the one the host's slider spans. The second is
    // shown only when they differ, by handing DescribeAccepted a copy of the declaration whose
    // valid range is the slider's. The declaration itself stays untouched.
    if (decl.sliderMin != decl.validMin || decl.sliderMax != decl.validMax) {
      ParamDecl slider = decl;
      slider.validMin = decl.sliderMin;
      slider.validMax = decl.sliderMax;
      help += " (slider " + DescribeAccepted(slider) + ")";
    }
  }
  // A point is given in pixels but its default is declared in percent of the frame, so the help
  // has to name the unit. Zero is the same in both, and is shown as plain 0,0.
  const bool origin = decl.dephaultX == 0 && decl.dephaultY == 0;
  const std::string dephault =
      decl.kind == ParamKind::kPoint
          ? (origin ? "0,0" : FormatNumber(decl.dephaultX) + "%," + FormatNumber(decl.dephaultY) + "% of the frame")
      : decl.kind == ParamKind::kFloatSlider ? FormatFloat(static_cast<float>(decl.dephault))
                                             : FormatParamValue(decl, {decl.dephault, 0.0});
  return help + "; default " + dephault;
}

std::string Frei0rExamples() {
  // Only the closing paragraph goes through Wrap; the commands above it keep their line breaks and
  // indentation so that they can be copied into a shell.
  return "Examples:\n"
         "  vortelle frei0r --host ffmpeg --width 1920 --height 1080 --preset storm\n"
         "  eval \"ffmpeg -f lavfi -i $(vortelle frei0r --host ffmpeg) -frames:v 1 a.png\"\n"
         "  eval \"melt -profile hd25 $(vortelle frei0r --host melt --frames 120 --fps 25) out=119 \\\n"
         "      -consumer avformat:loop.mp4\"\n"
         "  eval \"gst-launch-1.0 $(vortelle frei0r --host gstreamer --width 640 --height 360) ! pngenc snapshot=true ! \\\n"
         "      filesink location=a.png\"\n\n" +
         Wrap("The host finds vortelle.so in /usr/lib/frei0r-1 (the .deb puts it there) or in $FREI0R_PATH. ffmpeg "
              "shears frames whose width is not a multiple of 16; vortelle warns about such widths. The guide's "
              "\"In open video tools\" lists each host's quirks.", kHelpWidth);
}

// An option whose text is kept as given, "" included; the last one given wins.
CLI::Option* AddText(CLI::App* app, const std::string& names, std::optional<std::string>& into,
                     const std::string& help, const std::string& typeName, const char* group) {
  return app->add_option_function<std::string>(names, [&into](const std::string& text) { into = text; }, help)
      ->type_name(typeName)
      ->group(group);
}

// Added to vortelle itself and again to the commands that load the plug-in, with the same field
// behind each, so --plugin may stand before or after the command's name.
void AddPluginOption(CLI::App* app, CommandLine& line) {
  app->add_option("--plugin", line.plugin,
                  "The plug-in binary to drive (default: " + PluginVariable() + ", else " + DefaultPluginFileName() +
                      " " + DescribePluginSearch() + ")")
      ->type_name("FILE")
      ->group(kPluginGroup);
}

void AddFrameOptions(CLI::App* app, CommandLine& line) {
  const std::string size = std::to_string(kMaxFrameSize);
  AddText(app, "--width", line.width, "Frame width, 1 to " + size + " (default 1920)", "PIXELS", kFrameGroup);
  AddText(app, "--height", line.height, "Frame height, 1 to " + size + " (default 1080)", "PIXELS", kFrameGroup);
  AddText(app, "--fit", line.fit,
          "How the picture meets a frame that is not square. stretch (default, as in the host): the picture spans "
          "the frame, so a wide frame stretches it. cover: a square picture as wide as the frame's longer side, "
          "cropped to the frame, so features keep their shape",
          "stretch|cover", kFrameGroup);
  AddText(app, "--threads", line.threads,
          "Threads that paint a frame, band by band, and encode its file, 1 to 1024; 0 (the default): one per "
          "processor core it may use (its CPU affinity and quota: vortelle info). In a loop, the frames in flight share them",
          "T", kFrameGroup);
}

void AddEffectOptions(CLI::App* app, CommandLine& line, const std::vector<ParamDecl>* decls) {
  AddText(app, "--preset", line.preset, PresetHelp(), "NAME|FILE", kEffectGroup);
  // Without declarations there are no names to offer, but --preset stays. An effect option given
  // then is reported as unknown.
  if (!decls) return;
  // effectOptions and effectTexts are indexed by parameter, so NameEffectOptions must have sized
  // them before this runs. Each option keeps a reference to its element of effectTexts: resizing
  // that vector before the parse would leave the references dangling.
  for (const ParamDecl* decl : SettableParams(*decls)) {
    AddText(app, line.effectOptions[decl->index], line.effectTexts[decl->index], EffectOptionHelp(*decl), Unit(*decl),
            kEffectGroup);
  }
}

void AddOutputOptions(CLI::App* app, CommandLine& line, bool loop) {
  AddText(app, "-o,--output", line.output, loop ? LoopOutputHelp() : RenderOutputHelp(), loop ? "PATTERN" : "FILE",
          kOutputGroup);
  AddText(app, "--format", line.format,
          "File format, when the extension does not say (as with -o -): " + ListFormatNames(), "NAME", kOutputGroup);
  AddText(app, "--depth", line.depth, DescribeDepths(), "BITS", kOutputGroup);
  // The option exists only when at least one writable format has compressions to choose from. An
  // option left out here is also unknown to the parser, not merely missing from the help.
  bool compressions = false;
  for (const FormatTraits& format : AllFormats()) compressions = compressions || (format.writable && !format.compressions.empty());
  if (compressions) AddText(app, "--compression", line.compression, DescribeCompressions(), "NAME", kOutputGroup);
  // Like --compression, this depends on the build: without a JPEG writer --quality is an unknown
  // option.
  if (FormatNamed("jpeg")->writable)
    AddText(app, "--quality", line.quality, "JPEG quality, 1 to 100 (default 95)", "PERCENT", kOutputGroup);
  AddText(app, "--save-preset", line.savePreset,
          "Write the effect values and frame settings used to a JSON preset; without -o only the preset is written",
          "FILE", kOutputGroup);
  app->add_flag("--quiet", line.quiet, "No progress line (there is none unless standard error is a terminal)")
      ->group(kOutputGroup);
}

void AddLoopOptions(CLI::App* app, CommandLine& line) {
  AddText(app, "--frames", line.frames,
          "Frames in the loop (N), 1 to 1000000; required. Frame k has Animation Phase P + 360*k/N", "N", kLoopGroup);
  AddText(app, "--range", line.range,
          "Render only frames A to B of the loop (counted from 0, e.g. 60-119), to share a loop between machines",
          "A-B", kLoopGroup);
  AddText(app, "--slice", line.slice,
          "Render only the I-th of N near-equal runs of consecutive frames (I counted from 0), as a render farm's "
          "array task numbers them: --slice $SLURM_ARRAY_TASK_ID/8. Not with --range",
          "I/N", kLoopGroup);
  app->add_flag("--skip-existing", line.skipExisting,
                "Leave the frames whose files are there and not empty, and render the rest: to resume a job that "
                "was stopped. Frames are written whole or not at all, so such a file is complete; an empty one "
                "is rendered again. Frame files only")
      ->group(kLoopGroup);
  app->add_flag("--claim", line.claim,
                "Before rendering a frame, claim it by creating its file, empty, in one step that only one process "
                "can win; leave the frames whose files are there, complete or claimed. Several machines pointed at "
                "one shared folder split the loop so, with no scheduler. A run stopped by Ctrl-C or SIGTERM "
                "removes its unfinished claims; one killed outright (SIGKILL, a lost machine) leaves them empty: "
                "rerun with --skip-existing and no --claim, once nothing else works on the folder, to render "
                "them. Frame files only")
      ->group(kLoopGroup);
  AddText(app, "--jobs", line.jobs,
          "Frames in flight at once, 1 to 256; 0 (the default): one per processor core it may use. Their bands share the "
          "--threads painters; each frame writes its own file",
          "J", kLoopGroup);
  // Without a video writer loop has no --fps, while frei0r defines its own regardless.
  // FinishCommandLine then answers `loop --fps 30` by saying that --fps is an option of frei0r.
  if (!ListExtensions(true).empty())
    AddText(app, "--fps", line.fps, "Frames per second of a video, 1 to 240, decimals allowed (default 30)", "RATE",
            kLoopGroup);
}

void AddStudioOptions(CLI::App* app, CommandLine& line) {
  AddText(app, "--port", line.port,
          "Port to serve the studio on, 1 to 65535 (default " + std::to_string(kStudioPort) + "); 0 picks a free one",
          "N", kStudioGroup);
  AddText(app, "--listen", line.listen,
          "Address to listen on (default 127.0.0.1, this machine only). Any other address lets other machines "
          "reach the studio and write files in its folder: vortelle warns when you give one",
          "ADDRESS", kStudioGroup);
  app->add_flag("--open", line.open, "Open the studio in the desktop's web browser")->group(kStudioGroup);
}

CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description) {
  CLI::App* command = app.add_subcommand(name, description);
  command->group("Commands");
  // Unknown words are collected instead of making CLI11 throw, so FinishCommandLine can name them
  // in its own messages and suggest close names.
  command->allow_extras();
  // Has to be set before any option is added, because CLI11 applies these defaults only to options
  // created afterwards. With TakeLast, `--width 640 --width 800` means 800 and is not an error.
  command->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return command;
}

// Names come with their dashes, as a user types them, so they compare directly with words left
// over from the parse. Hidden options are included; a positional argument such as help's command
// has neither kind of name and adds nothing.
std::vector<std::string> OptionNames(const CLI::App* app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app->get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// Tells an option from a plain word or a value by its first two characters. A bare "--" counts as
// an option, and "-.5" as a number.
bool LooksLikeOption(const std::string& arg) {
  // "-5" and "-0.5" are negative numbers, "-" is standard output.
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
}

}  // namespace

std::vector<std::string> WithDefaultCommand(std::vector<std::string> args) {
  size_t at = 1;
  // Steps over --plugin and its value, two words, or over --plugin=FILE, one word. For `vortelle
  // --plugin p --scale 3` at ends on 3, and render goes in before --scale.
  while (at < args.size() && (args[at] == "--plugin" || args[at].rfind("--plugin=", 0) == 0))
    at += args[at] == "--plugin" ? 2 : 1;
  if (at < args.size()) {
    const std::string& first = args[at];
    for (const char* command : kCommands)
      if (first == command) return args;
    // These ask about vortelle as a whole; with render put in front, -h would show render's help
    // instead.
    if (first == "-h" || first == "--help" || first == "--version") return args;
    // A word that is not a command: left for FinishCommandLine to name.
    if (!LooksLikeOption(first)) return args;
  }
  // at can lie past the end: when --plugin is the last word and has no value, two arguments leave
  // it at 3. std::min keeps the insertion point within the vector.
  args.insert(args.begin() + static_cast<std::ptrdiff_t>(std::min(at, args.size())), "render");
  return args;
}

void DefineCommandLine(CLI::App& app, CommandLine& line, const std::vector<ParamDecl>* decls,
                       const std::string& loadProblem) {
  // Must come before any AddEffectOptions, which reads the names and binds to the texts prepared
  // here.
  if (decls) NameEffectOptions(line, *decls);
  // The two leading line breaks survive Wrap and set the notice off from the footer it is appended
  // to. It is empty when the plug-in loaded, so it can be appended everywhere.
  const std::string missing =
      loadProblem.empty() ? "" : Wrap("\n\nThe effect options are missing from this help: " + loadProblem, kHelpWidth);

  app.description(std::string("vortelle renders Vortelle's fluid maps to image files and looping ") +
                  (ListExtensions(true).empty() ? "image sequences" : "videos") +
                  " through the plug-in itself.");
  app.formatter(std::make_shared<HelpFormatter>());  // before the commands, which take it over
  app.allow_extras();
  // At most one command is accepted, which is what lets the commands share fields such as width,
  // frames and fps. None at all is allowed too, so that a mistyped command reaches
  // FinishCommandLine rather than CLI11's own error.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", "");  // answered by the command itself
  AddPluginOption(&app, line);
  app.footer(Wrap("Without a command, vortelle renders: `vortelle --width 640 -o a.png` is `vortelle render "
                  "--width 640 -o a.png`. `vortelle help COMMAND` lists a command's options, with examples.\n\n"
                  "Exit status: 0 done, 1 failed, 2 the command line was not understood. Ended by a signal "
                  "(Ctrl-C, a render farm's SIGTERM), vortelle removes its temporary files first." +
                  missing, kHelpWidth));

  CLI::App* render = AddCommand(app, "render", "Render one frame to an image file (what plain `vortelle` does)");
  AddFrameOptions(render, line);
  AddEffectOptions(render, line, decls);
  AddOutputOptions(render, line, false);
  AddPluginOption(render, line);
  render->footer(RenderExamples() + missing);

  CLI::App* loop = AddCommand(app, "loop", "Render a seamless loop: N frames of Animation Phase P + 360*k/N");
  AddFrameOptions(loop, line);
  AddEffectOptions(loop, line, decls);
  AddOutputOptions(loop, line, true);
  AddLoopOptions(loop, line);
  AddPluginOption(loop, line);
  loop->footer(LoopExamples() + missing);

  CLI::App* frei0r = AddCommand(app, "frei0r",
                                "Print the words ffmpeg, melt or GStreamer need to paint this picture or loop with "
                                "the frei0r source vortelle.so");
  // frei0r adds its size options one by one instead of calling AddFrameOptions, because it offers
  // neither --fit nor --threads.
  AddText(frei0r, "--host", line.host, "The host: ffmpeg (-f lavfi -i's argument), melt (the producer and its "
          "properties) or gstreamer (gst-launch-1.0's element, properties and caps)", "ffmpeg|melt|gstreamer",
          kFrei0rGroup);
  AddText(frei0r, "--width", line.width, "Frame width, 1 to " + std::to_string(kMaxFrameSize) + " (default 1920)",
          "PIXELS", kFrameGroup);
  AddText(frei0r, "--height", line.height, "Frame height, 1 to " + std::to_string(kMaxFrameSize) + " (default 1080)",
          "PIXELS", kFrameGroup);
  AddEffectOptions(frei0r, line, decls);
  AddText(frei0r, "--frames", line.frames,
          "Frames in a loop (N), 1 to 1000000: frame k of the host's output is frame k of vortelle loop --frames N",
          "N", kFrei0rGroup);
  AddText(frei0r, "--fps", line.fps, "The loop's frames per second, 1 to 240, decimals allowed (default 30)", "RATE",
          kFrei0rGroup);
  AddPluginOption(frei0r, line);
  frei0r->footer(Frei0rExamples() + missing);

  CLI::App* studio = AddCommand(app, "studio",
                                 "Find a look by seeing it: a live preview in the web browser, with export");
  // The studio takes a frame size but no effect options or --preset. `vortelle studio --preset x`
  // is therefore answered with a pointer to render, the first command that has the option.
  AddFrameOptions(studio, line);
  AddStudioOptions(studio, line);
  AddPluginOption(studio, line);
  studio->footer(StudioExamples() + missing);

  CLI::App* info = AddCommand(app, "info", "Show the plug-in's identity and its declared parameters");
  info->add_flag("--json", line.json, "The same as JSON, for programs: option names, types, ranges, defaults, items");
  AddPluginOption(info, line);

  CLI::App* help = AddCommand(app, "help", "Show the help of vortelle or of one command");
  help->add_option("command", line.helpTopic, "render, loop, frei0r, studio, info or help")->type_name("COMMAND");
  // The packages' manual page and completion script, made from this very definition.
  help->add_flag("--man", line.manPage, "The manual page, vortelle(1), in man's markup")->group("");
  help->add_flag("--bash-completion", line.bashCompletion, "The bash completion script")->group("");
  help->add_flag("--reference", line.reference, "The command reference, docs/reference.md")->group("");
}

void FinishCommandLine(CLI::App& app, CommandLine& line) {
  // Render is the fallback when no command was parsed. In that case got_subcommand still says no,
  // which the check for an unknown command below relies on.
  line.command = "render";
  for (const char* name : kCommands)
    if (app.got_subcommand(name)) line.command = name;
  const CLI::App* command = app.get_subcommand(line.command);
  // What neither the command nor vortelle itself took.
  std::vector<std::string> rest = app.remaining(true);
  if (rest.empty()) return;
  // An option is reported ahead of any stray word, because that word is often just its value:
  // `render --bogus 5` leaves both --bogus and 5, and the message should be about --bogus.
  const auto unknown = std::find_if(rest.begin(), rest.end(), LooksLikeOption);
  if (unknown == rest.end()) {
    // Tells two cases apart. `vortelle rendr` matched no command, so the word is taken for a
    // mistyped one; `vortelle render foo` did match, so foo is an argument render does not take.
    if (!app.got_subcommand(line.command))
      throw UsageError("unknown command " + Quoted(rest[0]) +
                       DidYouMean(ClosestNames(rest[0], CommandNames())) +
                       "; vortelle help lists the commands");
    throw UsageError(line.command + " takes no argument " + Quoted(rest[0]) + "; options start with --; see vortelle help " +
                     line.command);
  }
  // Cuts off a value joined with =, so --widht=640 is looked up and reported as --widht. Without
  // an = the whole word is kept.
  const std::string option = unknown->substr(0, unknown->find('='));
  const std::vector<std::string> own = OptionNames(command);
  if (std::find(own.begin(), own.end(), option) != own.end())
    throw UsageError(option + " came after --, after which nothing is read as an option");
  // Known to another command?
  for (const char* other : kCommands) {
    // The first command in kCommands' order that has the option is named: `render --json` points
    // to info. Help is passed over, so its hidden document switches are not revealed and are
    // reported as unknown.
    if (other == line.command) continue;
    const std::vector<std::string> names = OptionNames(app.get_subcommand(other));
    if (std::find(names.begin(), names.end(), option) != names.end() && std::string(other) != "help")
      throw UsageError(option + " is an option of " + other + ", not " + line.command + "; see vortelle help " +
                       line.command);
  }
  throw UsageError("unknown option " + Cut(option) + " for " + line.command + DidYouMean(ClosestNames(option, own)) +
                   "; see vortelle help " + line.command);
}

std::vector<std::string> CommandNames() { return {std::begin(kCommands), std::end(kCommands)}; }

// Does not add the default command as WithDefaultCommand does, so args must name one. It must also
// hold at least the program name, since the line below steps back over that element.
CommandLine ParseCommandLine(const std::vector<ParamDecl>& decls, const std::vector<std::string>& args) {
  CommandLine line;
  CLI::App app("", "vortelle");
  DefineCommandLine(app, line, &decls, "");
  try {
    // The reversed copy stops one short of the end, which drops args[0]: vortelle, render, -o,
    // a.png becomes a.png, -o, render.
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);  // CLI11 takes them last first
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    throw UsageError(ExplainParseError(error));
  }
  FinishCommandLine(app, line);
  return line;
}

// The formatter is always the app's own, so DefineCommandLine must have run. An empty command
// gives the help of vortelle itself; a name the app does not define makes get_subcommand throw.
std::string HelpText(const CLI::App& app, const std::string& command) {
  const CLI::App* shown = command.empty() ? &app : app.get_subcommand(command);
  return app.get_formatter()->make_help(shown, command.empty() ? "vortelle" : "vortelle " + command,
                                        CLI::AppFormatMode::Normal);
}

// Recognises errors by CLI11's error names and by the shape of its messages. Whatever does not
// match is passed on in CLI11's own words, so a change of wording there costs only the friendlier
// text.
std::string ExplainParseError(const CLI::ParseError& error) {
  const std::string what = error.what();
  // "--width: 1 required PIXELS missing" → "--width needs a value".
  if (error.get_name() == "ArgumentMismatch") {
    const std::string option = what.substr(0, what.find(':'));
    return option + " needs a value";
  }
  // "Could not convert: --quiet = maybe": a switch given a value.
  if (error.get_name() == "ConversionError" && what.find(" = ") != std::string::npos) {
    const size_t start = what.find("--");
    if (start != std::string::npos) return what.substr(start, what.find(" = ") - start) + " is a switch and takes no value";
  }
  return what;
}

}  // namespace vortelle
