#include "cli/command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/cli_error.h"
#include "cli/command_line.h"
#include "cli/frame_pattern.h"
#include "cli/image_output.h"
#include "cli/info_report.h"
#include "cli/interrupt_cleanup.h"
#include "cli/job_settings.h"
#include "cli/loop_render.h"
#include "cli/output_file.h"
#include "cli/preset.h"
#include "cli/progress.h"
#include "cli/suggest.h"
#include "cli/utf8_files.h"
#include "cli/video_output.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"

namespace vortelle {
namespace {

// --plugin must be known before the options are: they come from the plug-in.
std::string PluginPath(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugin" && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("--plugin=", 0) == 0) return args[i].substr(9);
  }
  if (const std::string fromEnvironment = EnvironmentVariable("VORTELLE_PLUGIN"); !fromEnvironment.empty())
    return fromEnvironment;
  return ExecutableFolder() + DefaultPluginFileName();
}

// Help needs no plug-in: it says why the effect options are missing.
bool AsksForHelpOrVersion(const std::vector<std::string>& args) {
  bool command = false;  // the command's place is passed
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-h" || args[i] == "--help" || args[i] == "--version") return true;
    if (args[i] == "--plugin") {
      ++i;
    } else if (args[i].rfind("--plugin=", 0) != 0 && !command) {
      if (args[i] == "help") return true;
      command = true;
    }
  }
  return false;
}

// The loader's message, and where vortelle looks for the plug-in.
std::string ExplainLoadFailure(const std::string& message) {
  if (message.rfind("plug-in not found", 0) != 0) return message;
  return message + " (vortelle looks beside itself for " + DefaultPluginFileName() +
         "; name another with --plugin FILE or $VORTELLE_PLUGIN)";
}

Preset ReadPresetIfAsked(const LoadedEffect& effect, const CommandLine& line) {
  if (!line.preset) return {};
  if (line.preset->empty()) throw UsageError("--preset needs a file name (- for standard input)");
  return ReadPreset(*line.preset, effect.decls);
}

void SavePresetIfAsked(const LoadedEffect& effect, const CommandLine& line, const ParamValues& values,
                       const PresetFrame& frame) {
  if (!line.savePreset) return;
  if (line.savePreset->empty()) throw UsageError("--save-preset needs a file name");
  const std::string text = PresetJson(effect.decls, values, frame);
  if (*line.savePreset == "-") {
    WriteToStandardOutput(false, [&](std::FILE* file) { std::fwrite(text.data(), 1, text.size(), file); });
    return;
  }
  PrepareOutputPath(*line.savePreset);
  WriteAtomically(*line.savePreset, [&](std::FILE* file) {
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
      throw CliError("cannot write " + *line.savePreset + ": " + std::strerror(errno));
  });
}

void CheckStandardOutputUse(const CommandLine& line, const OutputSettings& output) {
  if (output.path == "-" && line.savePreset && *line.savePreset == "-")
    throw UsageError("-o - and --save-preset - cannot both write to standard output");
  if (output.path == "-") CheckStandardOutputIsNotATerminal();
}

// Big frames take seconds: estimate from a small frame how long, for the
// progress line.
constexpr double kShowProgressFromPixels = 16e6;

double EstimateRenderSeconds(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                             int depth) {
  constexpr int32_t kProbe = 128;
  FrameShape probe{kProbe, kProbe, Fit::kStretch};
  const auto start = std::chrono::steady_clock::now();
  RenderShapedFrame(effect, values, probe, depth);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds * (static_cast<double>(RenderWidth(shape)) * RenderHeight(shape)) / (kProbe * kProbe);
}

void Render(const LoadedEffect& effect, const CommandLine& line) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  const OutputSettings output = ResolveOutput(line, preset.frame, false);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  CheckStandardOutputUse(line, output);
  if (!output.path.empty() && output.path != "-") PrepareOutputPath(output.path);
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
  if (output.path.empty()) return;

  const double pixels = static_cast<double>(RenderWidth(shape)) * RenderHeight(shape);
  const bool show = !line.quiet && ErrorIsTerminal() && pixels >= kShowProgressFromPixels;
  const int depth = RenderDepth(output.image);
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  // The effect reports bands done from the thread it was sent as index 0.
  std::atomic<int> bandsDone{0}, bands{0};
  RenderControl control;
  control.progress = [&](int32_t done, int32_t total) {
    bands = total;
    bandsDone = done;
  };
  PixelFrame frame;
  RunShowingProgress(
      "rendering " + size, show ? EstimateRenderSeconds(effect, values, shape, depth) : 0, show,
      [&] { frame = RenderShapedFrame(effect, values, shape, depth, &control); },
      [&] { return std::pair<int, int>{bandsDone.load(), bands.load()}; });
  RunShowingProgress("writing " + (output.path == "-" ? std::string("to standard output") : output.path), 0, show,
                     [&] { WriteImage(output.path, frame, output.image); });
}

void Loop(const LoadedEffect& effect, const CommandLine& line) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  const OutputSettings output = ResolveOutput(line, preset.frame, true);
  const LoopSettings loop = ResolveLoop(line);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  AnimationPhaseIndex(effect);
  if (output.path.empty()) {
    SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
    return;
  }
  CheckStandardOutputUse(line, output);

  LoopRequest request;
  request.frames = loop.frames;
  request.first = loop.first;
  request.last = loop.last;
  request.jobs = loop.jobs;
  request.showProgress = !line.quiet && ErrorIsTerminal();
  request.shape = shape;
  request.depth = RenderDepth(output.image);

  if (output.image.format->video) {
    if (line.range)
      throw UsageError("--range renders part of a loop as frame files; a video holds the whole loop");
    CheckVideoFrameSize(*output.image.format, shape.width, shape.height);
    PrepareOutputPath(output.path);
    SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
    VideoOutput video(output.path, *output.image.format, shape.width, shape.height, output.fps);
    request.inOrder = true;
    request.write = [&](int, const PixelFrame& frame) { video.AddFrame(frame); };
    RenderLoop(effect, values, request);
    video.Finish();
    return;
  }

  std::optional<FramePattern> pattern;
  if (output.path != "-") {
    pattern = ParseFramePattern(output.path);
    CheckPatternDigits(output.path, *pattern, loop.frames - 1);
    PrepareOutputPath(FramePath(*pattern, loop.first));
  }
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
  request.inOrder = !pattern;  // standard output: one frame after another
  request.write = [&](int k, const PixelFrame& frame) {
    WriteImage(pattern ? FramePath(*pattern, k) : "-", frame, output.image);
  };
  RenderLoop(effect, values, request);
}

void Help(CLI::App& app, const CommandLine& line) {
  for (const char* command : kCommands) {
    if (line.helpTopic.empty() || line.helpTopic == command) {
      std::fputs(HelpText(app, line.helpTopic).c_str(), stdout);
      return;
    }
  }
  throw UsageError("there is no command \"" + line.helpTopic + "\"" +
                   DidYouMean(ClosestNames(line.helpTopic, {"render", "loop", "info", "help"})) +
                   "; the commands are render, loop, info and help");
}

std::string Version(const LoadedEffect* effect) {
  std::string version = "vortelle " VORTELLE_VERSION "\n";
  if (effect)
    version += "plug-in " + effect->identity.name + " " + DescribeVersion(effect->identity.version) + ", " +
               effect->path + "\n";
  return version;
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "vortelle: %s\n", message.c_str());
  return status;
}

int Run(const std::vector<std::string>& given) {
  const std::vector<std::string> args = WithDefaultCommand(given);
  CommandLine line;
  std::optional<LoadedEffect> effect;
  std::string loadError;
  try {
    effect = LoadEffect(PluginPath(args), {kEffectName, kMatchName});
  } catch (const HostError& error) {
    loadError = ExplainLoadFailure(error.what());
    if (!AsksForHelpOrVersion(args)) return Fail(loadError, kExitFailed);
  }

  CLI::App app("", "vortelle");
  DefineCommandLine(app, line, effect ? &effect->decls : nullptr, loadError);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);  // CLI11 takes them last first
    app.parse(reversed);
    FinishCommandLine(app, line);
  } catch (const CLI::CallForHelp&) {
    std::string command;
    for (const char* name : kCommands)
      if (app.got_subcommand(name)) command = name;
    std::fputs(HelpText(app, command).c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion&) {
    std::fputs(Version(effect ? &*effect : nullptr).c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    return Fail(ExplainParseError(error), kExitUsage);
  } catch (const CliError& error) {
    return Fail(error.what(), error.status());
  }

  try {
    if (line.command == "help") {
      Help(app, line);
      return 0;
    }
    if (!effect) return Fail(loadError, kExitFailed);
    // The pool started at load has a thread per core; --threads replaces it.
    if (const int threads = ResolveThreads(line); threads > 0) effect->pool = std::make_unique<ThreadPool>(threads);
    if (line.command == "info") std::fputs(InfoReport(*effect).c_str(), stdout);
    else if (line.command == "loop") Loop(*effect, line);
    else Render(*effect, line);
  } catch (const CliError& error) {
    RemoveMadeFolders();
    return Fail(error.what(), error.status());
  } catch (const HostError& error) {
    RemoveMadeFolders();
    return Fail(error.what(), kExitFailed);
  } catch (const std::exception& error) {
    RemoveMadeFolders();
    return Fail(std::string("unexpected failure: ") + error.what(), kExitFailed);
  }
  KeepMadeFolders();
  return 0;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args) {
  InstallInterruptCleanup();
  return Run(args);
}

int RunCommand(int argc, char** argv) { return RunCommand(std::vector<std::string>(argv, argv + argc)); }

}  // namespace vortelle
