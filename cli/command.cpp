#include "cli/command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/frame_pattern.h"
#include "cli/frame_progress.h"
#include "cli/image_output.h"
#include "cli/info_report.h"
#include "cli/loop_render.h"
#include "cli/output_file.h"
#include "cli/param_text.h"
#include "cli/preset.h"
#include "cli/progress.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"

namespace vortelle {
namespace {

constexpr const char* kDefaultOutput = "vortelle.png";
constexpr const char* kDefaultLoopOutput = "vortelle_####.png";
constexpr int kMaxRenderThreads = 1024;

constexpr const char* kExamples = R"(Examples:
  vortelle                                   one 1920x1080 frame with the defaults, vortelle.png
  vortelle render --flow-type swirl --scale 3 --random-seed 17 -o swirl.png
  vortelle render --depth 16 --width 4096 --height 4096 -o height.png
  vortelle render -o map.exr                 32-bit float EXR
  vortelle loop --frames 120 -o frames/marble_####.png
                                             a seamless 120-frame loop (frames 0000 to 0119)
  vortelle loop --frames 120 --range 60-119 -o frames/marble_####.png
                                             the second half of the same loop
  vortelle render --random-seed 17 --save-preset look.json -o look.png
  vortelle render --preset look.json --contrast 2 -o look2.png
  vortelle info                              the plug-in and its parameters
Frame and effect options go with render and loop. Effect options take values
as in the host: sliders and angles (degrees) as numbers, Flow Type by item name
or number, Offset as X,Y in pixels.)";

// Everything the command line holds, as text until it is checked.
struct Options {
  std::string plugin;
  std::string output;
  int width = 1920;
  int height = 1080;
  std::optional<int> depth;
  std::string preset;
  std::string savePreset;
  std::vector<std::string> effectTexts;  // by parameter index
  std::vector<CLI::Option*> effectOptions;
  int frames = 0;
  std::string range;
  int jobs = 0;
  std::optional<int> threads;
  bool quiet = false;
};

// --plugin must be known before the options are: they come from the plug-in.
std::string PluginPath(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) return argv[i + 1];
    if (std::strncmp(argv[i], "--plugin=", 9) == 0) return argv[i] + 9;
  }
  if (const char* fromEnvironment = std::getenv("VORTELLE_PLUGIN"); fromEnvironment && *fromEnvironment)
    return fromEnvironment;
  return ExecutableFolder() + DefaultPluginFileName();
}

bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "--version") return true;
  }
  return false;
}

std::string EffectOptionHelp(const ParamDecl& decl) {
  std::string help = "\"" + decl.name + "\": ";
  switch (decl.kind) {
    case ParamKind::kPoint: help += "X,Y in pixels"; break;
    case ParamKind::kAngle: help += "degrees"; break;
    default: help += DescribeAccepted(decl); break;
  }
  if (decl.kind == ParamKind::kFloatSlider || decl.kind == ParamKind::kIntSlider) {
    const auto low = decl.kind == ParamKind::kFloatSlider ? FormatFloat(static_cast<float>(decl.sliderMin))
                                                          : FormatNumber(decl.sliderMin);
    const auto high = decl.kind == ParamKind::kFloatSlider ? FormatFloat(static_cast<float>(decl.sliderMax))
                                                           : FormatNumber(decl.sliderMax);
    if (decl.sliderMin != decl.validMin || decl.sliderMax != decl.validMax)
      help += " (slider " + low + " to " + high + ")";
  }
  const std::string dephault = decl.kind == ParamKind::kPoint
                                   ? FormatNumber(decl.dephaultX) + "%," + FormatNumber(decl.dephaultY) + "% of the frame"
                               : decl.kind == ParamKind::kFloatSlider ? FormatFloat(static_cast<float>(decl.dephault))
                                                                      : FormatParamValue(decl, {decl.dephault, 0.0});
  return help + "; default " + dephault;
}

void AddEffectOptions(CLI::App& app, const std::vector<ParamDecl>& decls, Options& options) {
  options.effectTexts.assign(decls.size(), "");
  options.effectOptions.assign(decls.size(), nullptr);
  for (const ParamDecl* decl : SettableParams(decls)) {
    std::string name = OptionName(decl->name);
    if (name.empty() || app.get_option_no_throw("--" + name)) name = "param-" + std::to_string(decl->index);
    options.effectOptions[decl->index] =
        app.add_option("--" + name, options.effectTexts[decl->index], EffectOptionHelp(*decl))
            ->group("Effect options (from the plug-in's declarations)")
            ->type_name(decl->kind == ParamKind::kPoint ? "X,Y" : decl->kind == ParamKind::kPopup ? "ITEM" : "NUMBER");
  }
}

// Defaults, then the preset, then the command line: later ones win.
ParamValues ResolveValues(const LoadedEffect& effect, const Options& options, int32_t width, int32_t height) {
  ParamValues values = DefaultValues(effect.decls, width, height);
  if (!options.preset.empty()) ApplyPreset(options.preset, effect.decls, values);
  for (const ParamDecl* decl : SettableParams(effect.decls)) {
    const CLI::Option* option = options.effectOptions[decl->index];
    if (!option || option->count() == 0) continue;
    try {
      values[decl->index] = ParseParamValue(*decl, options.effectTexts[decl->index]);
    } catch (const HostError& error) {
      throw HostError(option->get_name() + " " + error.what());
    }
  }
  return values;
}

void CheckSize(const Options& options) {
  auto check = [](const char* name, int value) {
    if (value < 1 || value > kMaxFrameSize)
      throw HostError(std::string(name) + " " + std::to_string(value) + " is outside 1 to " +
                      std::to_string(kMaxFrameSize) + " pixels");
  };
  check("--width", options.width);
  check("--height", options.height);
}

void SavePresetIfAsked(const LoadedEffect& effect, const Options& options, const ParamValues& values) {
  if (options.savePreset.empty()) return;
  const std::string text = PresetJson(effect.decls, values);
  WriteAtomically(options.savePreset, [&](const std::string& temporary) {
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) throw HostError("cannot write " + options.savePreset);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) throw HostError("cannot write " + options.savePreset);
  });
}

void Render(const LoadedEffect& effect, const Options& options) {
  CheckSize(options);
  const std::string output = options.output.empty() ? kDefaultOutput : options.output;
  const ImageFormat format = ImageFormatOf(output);
  const int depth = options.depth.value_or(DefaultDepth(format));
  CheckDepthFits(format, depth);
  const ParamValues values = ResolveValues(effect, options, options.width, options.height);
  CheckWritable(output);
  SavePresetIfAsked(effect, options, values);
  const PixelFrame frame =
      !options.quiet && ErrorIsTerminal()
          ? RenderFrameShowingProgress(effect, values, options.width, options.height, depth)
          : RenderEffectFrame(effect, values, options.width, options.height, depth);
  WriteImage(output, frame);
}

// "A-B" (inclusive) or a single frame "A", within 0..frames-1.
void ParseRange(const std::string& text, int frames, int& first, int& last) {
  first = 0;
  last = frames - 1;
  if (text.empty()) return;
  const size_t dash = text.find('-');
  try {
    size_t used = 0;
    first = std::stoi(text.substr(0, dash), &used);
    if (used != (dash == std::string::npos ? text.size() : dash)) throw std::invalid_argument(text);
    last = first;
    if (dash != std::string::npos) {
      const std::string tail = text.substr(dash + 1);
      last = std::stoi(tail, &used);
      if (used != tail.size()) throw std::invalid_argument(text);
    }
  } catch (const std::logic_error&) {
    throw HostError("--range \"" + text + "\" is not A-B: first and last frame, counted from 0");
  }
  if (first < 0 || last < first || last >= frames)
    throw HostError("--range " + text + " is outside the loop's frames 0 to " + std::to_string(frames - 1));
}

void Loop(const LoadedEffect& effect, const Options& options) {
  CheckSize(options);
  if (options.frames < 1 || options.frames > 1000000)
    throw HostError("--frames " + std::to_string(options.frames) + " is outside 1 to 1000000");
  if (options.jobs < 0) throw HostError("--jobs " + std::to_string(options.jobs) + " must be 1 or more");
  LoopRequest request;
  request.frames = options.frames;
  ParseRange(options.range, options.frames, request.first, request.last);
  const std::string pattern = options.output.empty() ? kDefaultLoopOutput : options.output;
  request.output = ParseFramePattern(pattern);
  const ImageFormat format = ImageFormatOf(FramePath(request.output, request.first));
  request.depth = options.depth.value_or(DefaultDepth(format));
  CheckDepthFits(format, request.depth);
  request.width = options.width;
  request.height = options.height;
  request.jobs = options.jobs > 0 ? options.jobs : ProcessorCount();
  request.showProgress = !options.quiet && ErrorIsTerminal();
  const ParamValues values = ResolveValues(effect, options, options.width, options.height);
  AnimationPhaseIndex(effect);
  CheckWritable(FramePath(request.output, request.first));
  SavePresetIfAsked(effect, options, values);
  RenderLoop(effect, values, request);
}

// The options: frame options and one per declared effect parameter on the
// command itself (render and loop fall through to them), loop's own on loop.
void DefineOptions(CLI::App& app, Options& options, const LoadedEffect* effect, const std::string& loadError) {
  app.footer(std::string(kExamples) + (loadError.empty() ? "" : "\n\nThe effect options are missing: " + loadError));
  std::string version = "vortelle " VORTELLE_VERSION;
  if (effect)
    version += "\nplug-in " + effect->identity.name + " " + DescribeVersion(effect->identity.version) + ", " + effect->path;
  app.set_version_flag("--version", version);
  app.require_subcommand(0, 1);
  // An option given twice takes its last value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.fallthrough();
  app.add_option("--plugin", options.plugin, "The plug-in binary to drive (default: " + DefaultPluginFileName() +
                                                 " beside vortelle, or $VORTELLE_PLUGIN)");
  const std::string frameGroup = "Frame options (render and loop)";
  app.add_option("-o,--output", options.output,
                 std::string("Output file (render; default ") + kDefaultOutput + ") or frame pattern (loop; default " +
                     kDefaultLoopOutput + "). Format from the extension: " + SupportedFormats())
      ->group(frameGroup);
  app.add_option("--width", options.width, "Frame width in pixels, 1 to 30000")->capture_default_str()->group(frameGroup);
  app.add_option("--height", options.height, "Frame height in pixels, 1 to 30000")->capture_default_str()->group(frameGroup);
  app.add_option("--depth", options.depth, "Bits per channel: 8, 16 or 32 (float); default 8 for PNG, 32 for EXR")
      ->check(CLI::IsMember({8, 16, 32}))
      ->group(frameGroup);
  app.add_option("--preset", options.preset, "Read effect values from a JSON preset; options given here win")
      ->group(frameGroup);
  app.add_option("--save-preset", options.savePreset, "Write the effect values used to a JSON preset")->group(frameGroup);
  app.add_option("--threads", options.threads,
                 "Threads that paint a frame, band by band (default: all cores); a loop's frames in flight share them")
      ->group(frameGroup);
  app.add_flag("--quiet", options.quiet, "No progress display (there is none unless standard error is a terminal)")
      ->group(frameGroup);
  if (effect) AddEffectOptions(app, effect->decls, options);

  app.add_subcommand("render", "Render one frame (also what plain `vortelle` does)");
  CLI::App* loop = app.add_subcommand("loop", "Render a seamless loop: Animation Phase runs P + 360*k/N for k = 0..N-1");
  loop->add_option("--frames", options.frames, "Frames in the loop (N)")->required();
  loop->add_option("--range", options.range, "Render only frames A to B of the loop (e.g. 0-59), for render farms");
  loop->add_option("--jobs", options.jobs,
                   "Frames in flight at once (default: all cores): their bands share the --threads painters, "
                   "and each writes its own file");
  loop->footer("Frame and effect options: see vortelle --help. The pattern's #### (or %04d) is the frame number.");
  app.add_subcommand("info", "Show the plug-in's identity and its declared parameters");
}

// The pool started at load has a thread per core; --threads replaces it.
void UseRenderThreads(LoadedEffect& effect, int threads) {
  if (threads < 1 || threads > kMaxRenderThreads)
    throw HostError("--threads " + std::to_string(threads) + " is outside 1 to " + std::to_string(kMaxRenderThreads));
  effect.pool = std::make_unique<ThreadPool>(threads);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vortelle: %s\n", message.c_str());
  return 1;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  Options options;
  options.plugin = PluginPath(argc, argv);
  std::optional<LoadedEffect> effect;
  std::string loadError;
  try {
    effect = LoadEffect(options.plugin, {kEffectName, kMatchName});
  } catch (const HostError& error) {
    loadError = error.what();
    if (!AsksForHelpOrVersion(argc, argv)) return Fail(loadError);
  }

  CLI::App app("vortelle: renders Vortelle's fluid maps to PNG and EXR through the plug-in itself.", "vortelle");
  DefineOptions(app, options, effect ? &*effect : nullptr, loadError);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "vortelle: %s\n", e.what());
    return 2;
  }

  if (!effect) return Fail(loadError);
  try {
    if (options.threads) UseRenderThreads(*effect, *options.threads);
    if (app.got_subcommand("info")) {
      std::fputs(InfoReport(*effect).c_str(), stdout);
    } else if (app.got_subcommand("loop")) {
      Loop(*effect, options);
    } else {
      Render(*effect, options);
    }
  } catch (const HostError& error) {
    return Fail(error.what());
  } catch (const std::exception& error) {
    return Fail(std::string("unexpected failure: ") + error.what());
  }
  return 0;
}

}  // namespace vortelle
