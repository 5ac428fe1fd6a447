/*
 * Runs one still render or one loop from a parsed command line to its output. Both jobs read the
 * preset first, then resolve frame shape, output and effect values, since the later steps take the
 * earlier results; folders are made and a preset saved only after that. A still is rendered whole
 * into memory and then encoded. A loop instead fills a request whose callbacks RenderLoop calls on
 * its rendering threads, sharing claims and noted folders that live in RunLoopJob until the
 * threads are done. With an observer, the terminal's progress line stays off and the observer's
 * callbacks are wired in instead.
 */
#include "jobs/jobs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_library/iterate_suite.h"
#include "jobs/frame_claims.h"
#include "jobs/frame_pattern.h"
#include "jobs/job_settings.h"
#include "jobs/loop_render.h"
#include "jobs/preset.h"
#include "jobs/preset_library.h"
#include "jobs/progress.h"
#include "writers/cli_error.h"
#include "writers/image_output.h"
#include "writers/output_file.h"
#include "writers/shown_text.h"
#include "writers/video_output.h"

namespace vortelle {
namespace {

#ifdef _WIN32
// Windows accepts either slash between folders, so both count when RunLoopJob looks for a folder
// name that holds the frame number.
constexpr const char* kPathSeparators = "/\\";
#else
constexpr const char* kPathSeparators = "/";
#endif

// The whole text is built before a file is opened, so a failure while building it leaves nothing
// behind. Both jobs call this after their settings are resolved and before rendering, so a render
// that fails later still leaves the preset saved.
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
    // fwrite reports trouble only through a short count. Throwing from inside the callback ends
    // the job here, before any frame is rendered.
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
      throw CliError(CannotWrite(*line.savePreset) + std::strerror(errno));
  });
}

// Standard output can carry the picture or the preset's text, not both, as a reader could not tell
// where one ends. An image to a file with the preset to standard output passes.
void CheckStandardOutputUse(const CommandLine& line, const OutputSettings& output) {
  if (output.path == "-" && line.savePreset && *line.savePreset == "-")
    throw UsageError("-o - and --save-preset - cannot both write to standard output");
  if (output.path == "-") CheckStandardOutputIsNotATerminal();
}

// Big frames take seconds: estimate from a small frame how long rendering
// and writing take, for the progress line.
constexpr double kShowProgressFromPixels = 16e6;

// Seconds expected for the full-size frame. Both stay 0 when no estimate is made.
struct JobSeconds {
  double render = 0, write = 0;
};

// Times a 128x128 frame with the real values, depth and encoder settings, and assumes that time
// grows with the pixel count. An 8192x4096 render has 2048 times the probe's pixels, so a probe of
// 2 ms predicts about 4.1 s.
JobSeconds EstimateSeconds(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                           const ImageSettings& image) {
  constexpr int32_t kProbe = 128;
  // The cast comes first so that the product is formed in floating point, not in integers.
  const double scale = static_cast<double>(RenderWidth(shape)) * RenderHeight(shape) / (kProbe * kProbe);
  const auto seconds = [](auto start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  JobSeconds estimate;
  auto start = std::chrono::steady_clock::now();
  const PixelFrame probe = RenderShapedFrame(effect, values, {kProbe, kProbe, Fit::kStretch}, RenderDepth(image));
  estimate.render = seconds(start) * scale;
  // Encoded into an unnamed file, which leaves nothing behind.
  if (std::FILE* file = std::tmpfile()) {
    start = std::chrono::steady_clock::now();
    // A failed trial encoding is ignored because only the progress line depends on it; the real
    // write will report the error. The time spent until then still serves as the estimate.
    try {
      EncodeImage(file, probe, image);
    } catch (const CliError&) {
    }
    estimate.write = seconds(start) * scale;
    std::fclose(file);
  }
  // If no temporary file could be opened, write is still 0 and the caller gives rendering the
  // whole progress line.
  return estimate;
}

}  // namespace

// Without --preset the result is an empty Preset, so both jobs can resolve their settings from it
// without asking whether one was given.
Preset ReadPresetIfAsked(const LoadedEffect& effect, const CommandLine& line) {
  if (!line.preset) return {};
  if (line.preset->empty()) throw UsageError("--preset needs a file name or a look's name (- for standard input)");
  const PresetSource source = ResolvePreset(*line.preset, ShippedPresetFolders());
  // The note goes to standard error, since standard output may be carrying the image.
  if (source.fileOverLook && !line.quiet)
    std::fprintf(stderr, "vortelle: note: --preset %s reads the file of that name in the working folder, not the "
                 "look (--preset %s reads the look)\n", Cut(*line.preset).c_str(), source.lookPath.c_str());
  try {
    return ReadPreset(source.path, effect.decls);
  } catch (const CliError& error) {
    // An error for a plain file passes through as it is. For a look the hint is added to the
    // message while the status is kept, so the caller sees the same kind of failure.
    if (source.look.empty()) throw;
    throw CliError(error.what() + LookHint(source), error.status());
  }
}

void RunRenderJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  const OutputSettings output = ResolveOutput(line, preset.frame, false);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  CheckStandardOutputUse(line, output);
  // Neither an empty path nor "-" names a file, so there is nothing to prepare for them.
  if (!output.path.empty() && output.path != "-") PrepareOutputPath(output.path);
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, preset.frame, output));
  if (output.path.empty()) return;

  const double pixels = static_cast<double>(RenderWidth(shape)) * RenderHeight(shape);
  // A 4000x4000 render is exactly 16e6 pixels and gets the line; 3840x2160, about 8.3 million,
  // does not. Without the line the probe render is skipped too.
  const bool show = !observer && !line.quiet && ErrorIsTerminal() && pixels >= kShowProgressFromPixels;
  const int depth = RenderDepth(output.image);
  // One line for the whole job, rendering then writing, each its share of
  // the estimated time.
  const JobSeconds estimate = show ? EstimateSeconds(effect, values, shape, output.image) : JobSeconds{};
  // With 6 s of rendering and 2 s of writing this is 0.75: rendering fills the line up to three
  // quarters and writing the rest. Without an estimate the division would be 0/0, so a fixed share
  // stands in.
  const double rendering = estimate.render + estimate.write > 0 ? estimate.render / (estimate.render + estimate.write) : 0.9;
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  // The effect reports bands done from the thread it was sent as index 0.
  std::atomic<int> bandsDone{0}, bands{0};
  RenderControl control;
  control.progress = [&](int32_t done, int32_t total) {
    // The total is stored before the count and read after it, so a reader that sees a new count
    // also sees the total belonging to it, not the initial 0.
    bands = total;
    bandsDone = done;
    if (observer && observer->progress) observer->progress(done, total);
  };
  if (observer) control.cancel = observer->cancel;
  // Declared outside both steps because the first fills it and the second encodes it.
  PixelFrame frame;
  JobProgress job;
  RunShowingProgress({"rendering " + size, estimate.render, 0, rendering,
                      [&] { return std::pair<int, int>{bandsDone.load(), bands.load()}; }},
                     job, show, [&] { frame = RenderShapedFrame(effect, values, shape, depth, &control); });
  // Writing has no bands to count, so it passes no counter, only its estimated time and its share
  // of the line.
  RunShowingProgress({"writing " + (output.path == "-" ? std::string("to standard output") : output.path),
                      estimate.write, rendering, 1, nullptr},
                     job, show, [&] {
                       // The render's threads are idle now: they encode too.
                       const IteratePoolScope onPool(effect.pool.get());
                       WriteImage(output.path, frame, output.image);
                     });
}

void RunLoopJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer) {
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  // Not const, because the encoder threads are divided below when there is no pool: 16 threads and
  // 4 jobs leave 4 for each frame, while 2 threads and 4 jobs round down to 0 and are raised to 1.
  OutputSettings output = ResolveOutput(line, preset.frame, true);
  const LoopSettings loop = ResolveLoop(line);
  // This also guarantees the pattern that the take callbacks below dereference: with
  // --skip-existing or --claim the output has to be frame files.
  CheckSequenceOptions(line, output);
  // --jobs frames are written at once: the --threads share them. On the
  // render pool they share its workers instead, each frame asking for them
  // all, so that the last frames are written on every thread, not on one.
  if (!effect.pool) output.image.threads = std::max(1, output.image.threads / loop.jobs);
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  // Called only for its exception; RenderLoop looks the index up again. An effect that cannot loop
  // is thus refused before a preset is saved or a folder made.
  AnimationPhaseIndex(effect);
  if (output.path.empty()) {
    SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, preset.frame, output));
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
  // The request keeps a pointer to control, which must therefore outlive RenderLoop. Without an
  // observer the pointer stays null and RenderLoop does not ask about cancelling.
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
    // Checked before the path is prepared, so a size the format cannot take leaves no folder
    // behind.
    CheckVideoFrameSize(*output.image.format, shape.width, shape.height);
    PrepareOutputPath(output.path);
    SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, preset.frame, output));
    VideoOutput video(output.path, *output.image.format, shape.width, shape.height, output.fps);
    // Besides keeping the frames in sequence, this means AddFrame is never entered by two threads
    // at once.
    request.inOrder = true;
    request.write = [&](int, const PixelFrame& frame) { video.AddFrame(frame); };
    RenderLoop(effect, values, request);
    // Reached only when RenderLoop returned normally. After a failure or a cancel the exception
    // leaves this block with the video unfinished.
    video.Finish();
    return;
  }

  std::optional<FramePattern> pattern;
  if (output.path != "-") {
    pattern = ParseFramePattern(output.path);
    // The digits must hold the last number of the whole loop, not of this slice: a loop of 1000
    // frames needs room for 999 even when only frames 0 to 99 are rendered here.
    CheckPatternDigits(output.path, *pattern, loop.frames - 1);
    if (observer && observer->checkPath) observer->checkPath(FramePath(*pattern, loop.first));
    // Only the first frame's folders are made up front, which is why prepareFolders leaves that
    // frame out.
    PrepareOutputPath(FramePath(*pattern, loop.first));
  }
  SavePresetIfAsked(effect, line, values, FrameToSave(shape, line, preset.frame, output));
  request.inOrder = !pattern;  // standard output: one frame after another
  // A number in a folder's name ("shot_####/beauty.png") gives each frame
  // folders of its own, made as it comes; once the frame is in them, they
  // are no longer the job's to remove.
  const bool folderPerFrame = pattern && pattern->suffix.find_first_of(kPathSeparators) != std::string::npos;
  // Returns what ForgetFolders needs once the frame is written: nothing for the first frame or
  // when the frames share a folder.
  const auto prepareFolders = [&](int k, const std::string& path) {
    return folderPerFrame && k != loop.first ? PrepareFrameFolders(path) : std::vector<int>{};
  };
  FrameClaims claims;
  // A claim needs its folders before the frame is rendered: they are noted
  // with it until the frame is in them.
  Mutex foldersLock;
  // Keyed by frame number and guarded by foldersLock, because take and write run on several
  // rendering threads.
  std::map<int, std::vector<int>> claimFolders;
  if (loop.claim) {
    request.take = [&](int k) {
      const std::string path = FramePath(*pattern, k);
      std::vector<int> made = prepareFolders(k, path);
      // When another process holds the frame, false makes RenderLoop pass on without rendering it,
      // and the folders just made are let go since that process may be using them.
      if (!claims.Claim(k, path)) {
        ForgetFolders(made);
        return false;
      }
      std::lock_guard<Mutex> hold(foldersLock);
      claimFolders[k] = std::move(made);
      return true;
    };
  } else if (loop.skipExisting) {
    // Asked when a thread comes to frame k, not for all frames at the start, so a file completed
    // in the meantime is skipped as well.
    request.take = [&](int k) { return !FrameFileComplete(FramePath(*pattern, k)); };
  }
  request.write = [&](int k, const PixelFrame& frame) {
    const IteratePoolScope onPool(effect.pool.get());
    if (!pattern) return WriteImage("-", frame, output.image);
    const std::string path = FramePath(*pattern, k);
    if (observer && observer->checkPath) observer->checkPath(path);
    if (loop.claim) {
      // If writing throws, Finished is not reached and the folders stay noted; RemoveUnfinished
      // then deals with the claim after RenderLoop has thrown.
      WriteImage(path, frame, output.image, [&] { claims.Finishing(k); });
      claims.Finished(k);
      std::lock_guard<Mutex> hold(foldersLock);
      // take stored the entry before the frame was rendered. Erasing it limits the map to frames
      // still under way.
      ForgetFolders(claimFolders[k]);
      claimFolders.erase(k);
      return;
    }
    const std::vector<int> made = prepareFolders(k, path);
    WriteImage(path, frame, output.image);
    ForgetFolders(made);
  };
  try {
    RenderLoop(effect, values, request);
  } catch (...) {
    // Every exception comes through here, a cancel included, and is passed on unchanged once the
    // open claims are dropped.
    claims.RemoveUnfinished();
    throw;
  }
}

}  // namespace vortelle
