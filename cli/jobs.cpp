/*
 * Turns a parsed command line into one rendered image or a loop of frames, and saves a preset when
 * asked. Both jobs first resolve settings in the same sequence: preset, frame shape, output, then
 * effect values, since each step feeds the next. Only then do they prepare paths, save the preset
 * and render, so a rejected option stops the job before rendering starts. An observer replaces the
 * terminal's progress line and can cancel the work.
 */
#include "cli/jobs.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "cli/cli_error.h"
#include "cli/frame_pattern.h"
#include "cli/image_output.h"
#include "cli/job_settings.h"
#include "cli/loop_render.h"
#include "cli/output_file.h"
#include "cli/preset.h"
#include "cli/preset_library.h"
#include "cli/progress.h"
#include "cli/video_output.h"

namespace vortelle {
namespace {

// Without --preset this returns a default-constructed Preset, so the resolving steps that follow
// take the same path either way. The effect's declarations are handed to the reader along with the
// path.
Preset ReadPresetIfAsked(const LoadedEffect& effect, const CommandLine& line) {
  if (!line.preset) return {};
  if (line.preset->empty()) throw UsageError("--preset needs a file name or a look's name (- for standard input)");
  return ReadPreset(PresetPath(*line.preset, ShippedPresetFolders()), effect.decls);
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
    // fwrite reports a full disk as a short count, not an exception, so the count is compared and
    // errno is read at once, before another call can change it.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
      throw CliError("cannot write " + *line.savePreset + ": " + std::strerror(errno));
  });
}

// Two results on one stream would run into each other, so that pair is refused first. The terminal
// check applies only when the image itself goes to standard output.
void CheckStandardOutputUse(const CommandLine& line, const OutputSettings& output) {
  if (output.path == "-" && line.savePreset && *line.savePreset == "-")
    throw UsageError("-o - and --save-preset - cannot both write to standard output");
  if (output.path == "-") CheckStandardOutputIsNotATerminal();
}

// Big frames take seconds: estimate from a small frame how long, for the
// progress line.
constexpr double kShowProgressFromPixels = 16e6;

// Times a real 128x128 render and scales it by pixel count, assuming cost grows in proportion. A
// 4000x4000 frame has about 977 times the probe's 16384 pixels, so a probe of 10 ms predicts
// roughly 9.8 s. The cast to double keeps width times height from overflowing an int.
double EstimateRenderSeconds(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                             int depth) {
  constexpr int32_t kProbe = 128;
  FrameShape probe{kProbe, kProbe, Fit::kStretch};
  const auto start = std::chrono::steady_clock::now();
  RenderShapedFrame(effect, values, probe, depth);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds * (static_cast<double>(RenderWidth(shape)) * RenderHeight(shape)) / (kProbe * kProbe);
}

}  // namespace

// Renders one frame and writes it. The output path is prepared before the preset is saved, so a
// path that is refused leaves no preset behind.
void RunRenderJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  const OutputSettings output = ResolveOutput(line, preset.frame, false);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  CheckStandardOutputUse(line, output);
  if (!output.path.empty() && output.path != "-") PrepareOutputPath(output.path);
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
  // Only --save-preset was asked for, and that is done by now.
  if (output.path.empty()) return;

  const double pixels = static_cast<double>(RenderWidth(shape)) * RenderHeight(shape);
  // The threshold counts rendered pixels: 4000x4000 just reaches it, while 3840x2160, about 8.3
  // million, stays silent.
  const bool show = !observer && !line.quiet && ErrorIsTerminal() && pixels >= kShowProgressFromPixels;
  const int depth = RenderDepth(output.image);
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  // The effect reports bands done from the thread it was sent as index 0.
  std::atomic<int> bandsDone{0}, bands{0};
  RenderControl control;
  control.progress = [&](int32_t done, int32_t total) {
    // The total is stored before the count, and the progress reader loads the count first. A
    // nonzero count is therefore never paired with the initial total of zero.
    bands = total;
    bandsDone = done;
    if (observer && observer->progress) observer->progress(done, total);
  };
  if (observer) control.cancel = observer->cancel;
  // Filled by the first lambda and read by the second, so it has to outlive both steps.
  PixelFrame frame;
  RunShowingProgress(
      "rendering " + size, show ? EstimateRenderSeconds(effect, values, shape, depth) : 0, show,
      [&] { frame = RenderShapedFrame(effect, values, shape, depth, &control); },
      [&] { return std::pair<int, int>{bandsDone.load(), bands.load()}; });
  RunShowingProgress("writing " + (output.path == "-" ? std::string("to standard output") : output.path), 0, show,
                     [&] { WriteImage(output.path, frame, output.image); });
}

// Renders a loop to a video, to numbered files or to standard output. Each branch finishes its own
// checks before it saves the preset and starts RenderLoop.
void RunLoopJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  const OutputSettings output = ResolveOutput(line, preset.frame, true);
  const LoopSettings loop = ResolveLoop(line);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  // Called only for its exception: an effect with no phase angle is refused here, before any path
  // is prepared or preset saved.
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
  request.showProgress = !observer && !line.quiet && ErrorIsTerminal();
  RenderControl control;
  // The control is attached only for an observer; otherwise request.control stays null and
  // RenderLoop skips its cancellation check.
  if (observer) {
    control.cancel = observer->cancel;
    request.control = &control;
    request.progress = observer->progress;
  }
  request.shape = shape;
  request.depth = RenderDepth(output.image);

  if (output.image.format->video) {
    if (line.range)
      throw UsageError("--range renders part of a loop as frame files; a video holds the whole loop");
    CheckVideoFrameSize(*output.image.format, shape.width, shape.height);
    PrepareOutputPath(output.path);
    SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
    VideoOutput video(output.path, *output.image.format, shape.width, shape.height, output.fps);
    // Frames are rendered on several threads but the video takes them in sequence, one at a time.
    // Finish runs only after RenderLoop returns normally, so a failed or cancelled loop never
    // reaches it.
    request.inOrder = true;
    request.write = [&](int, const PixelFrame& frame) { video.AddFrame(frame); };
    RenderLoop(effect, values, request);
    video.Finish();
    return;
  }

  std::optional<FramePattern> pattern;
  if (output.path != "-") {
    pattern = ParseFramePattern(output.path);
    // The digits are checked against the highest frame number of the whole loop, even with
    // --range: 100 frames are numbered up to 99.
    CheckPatternDigits(output.path, *pattern, loop.frames - 1);
    PrepareOutputPath(FramePath(*pattern, loop.first));
  }
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, output));
  request.inOrder = !pattern;  // standard output: one frame after another
  // For files this runs on several threads at once, each with its own k and so its own path. The
  // captured pattern and output stay alive because RenderLoop returns only when its threads are
  // done.
  request.write = [&](int k, const PixelFrame& frame) {
    WriteImage(pattern ? FramePath(*pattern, k) : "-", frame, output.image);
  };
  RenderLoop(effect, values, request);
}

}  // namespace vortelle
