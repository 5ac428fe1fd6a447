/*
 * Turns the option texts of a CommandLine into checked settings, with a UsageError for a
 * combination that makes no sense. For the frame's size and fit, typed text wins over the preset
 * and the preset over the default. ResolveFrame comes before ResolveEffectValues, which needs its
 * shape; CheckSequenceOptions and FrameToSave need what ResolveOutput returned. That result may
 * lack a path and format when only a preset is saved, so both test for it.
 */
#include "jobs/job_settings.h"

#include "jobs/param_text.h"
#include "processors/processor_count.h"
#include "writers/cli_error.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

constexpr int kMaxFrames = 1000000;
constexpr int kMaxJobs = 256;
constexpr int kMaxThreads = 1024;

int32_t FrameSide(const char* option, const std::optional<std::string>& text, std::optional<int32_t> preset,
                  int32_t fallback) {
  if (text) return static_cast<int32_t>(ParseWholeOption(option, *text, 1, kMaxFrameSize, "pixels"));
  return preset.value_or(fallback);
}

// "A-B" (inclusive) or a single frame "A", within 0..frames-1.
void ParseRange(const std::string& given, int frames, int& first, int& last) {
  const std::string text = TrimSpaces(given);
  const std::string loop = "the loop's frames 0 to " + std::to_string(frames - 1);
  // The search starts at 1 so that a leading minus stays with the first number and is not taken
  // for the separator.
  const size_t dash = text.find('-', 1);
  // Without a dash, substr takes the whole text and b repeats a, so "7" is the range 7 to 7.
  const std::optional<long long> a = ReadWholeNumber(text.substr(0, dash));
  const std::optional<long long> b = dash == std::string::npos ? a : ReadWholeNumber(text.substr(dash + 1));
  // a and b may be dereferenced only after this test. A dash at the very end is harmless to look
  // past: text[dash + 1] is then the string's terminating null.
  if (text.empty() || !a || !b || (dash != std::string::npos && text.find('-', dash + 1) != std::string::npos) ||
      text[0] == '+' || (dash != std::string::npos && text[dash + 1] == '+'))
    throw UsageError("--range " + ShowValue(given) + " is not A-B: the first and last frame, decimal, counted from 0, "
                     "within " + loop);
  if (*a > *b)
    throw UsageError("--range " + Cut(text) + " is reversed: the first frame comes first (" + std::to_string(*b) + "-" +
                     std::to_string(*a) + ")");
  // The ends are in order by now, so the lower bound on a and the upper bound on b cover both
  // numbers.
  if (*a < 0 || *b >= frames) throw UsageError("--range " + Cut(text) + " is outside " + loop);
  first = static_cast<int>(*a);
  last = static_cast<int>(*b);
}

// "I/N": this task's number I, from 0, of N tasks.
void ParseSlice(const std::string& given, int frames, int& first, int& last) {
  const std::string text = TrimSpaces(given);
  const size_t slash = text.find('/');
  const std::optional<long long> i = ReadWholeNumber(text.substr(0, slash));
  const std::optional<long long> n = slash == std::string::npos ? std::nullopt : ReadWholeNumber(text.substr(slash + 1));
  // Without a slash n is empty, and the test stops there, before text[slash + 1] is looked at.
  if (!i || !n || text[0] == '+' || text[slash + 1] == '+')
    throw UsageError("--slice " + ShowValue(given) + " is not I/N: this task's number I, counted from 0, of N tasks, "
                     "as in --slice 3/8");
  if (*n < 1) throw UsageError("--slice " + Cut(text) + ": N, the number of slices, is 1 or more");
  if (*i < 0 || *i >= *n)
    throw UsageError("--slice " + Cut(text) + ": I counts from 0, so of " + std::to_string(*n) + " slices it is 0 to " +
                     std::to_string(*n - 1));
  // With no more slices than frames, each slice gets at least one frame. The limit also keeps both
  // numbers within int for the casts below.
  if (*n > frames)
    throw UsageError("--slice " + Cut(text) + ": " + std::to_string(*n) + " slices of a loop of " + std::to_string(frames) +
                     " frames would leave some empty; at most " + std::to_string(frames));
  SliceBounds(static_cast<int>(*i), static_cast<int>(*n), frames, first, last);
}

// An explicit --format wins over the path's extension; standard output has no extension, so it
// defaults to png. The checks after the choice apply however the format was found.
const FormatTraits& OutputFormat(const CommandLine& line, const std::string& path, bool loop) {
  const FormatTraits* format = nullptr;
  if (line.format) {
    format = FormatNamed(*line.format);
    if (!format) throw UsageError("--format " + ShowValue(*line.format) + " is not one of " + ListFormatNames());
  } else if (path == "-") {
    format = FormatNamed("png");
  } else {
    format = FormatOfPath(path);
    if (!format) {
      const std::string extension = Utf8Path(FsPath(path).extension());
      throw UsageError("unknown output format " + (extension.empty() ? "(no extension) in " : Quoted(extension) + " in ") +
                       Quoted(path) + ": use " + ListExtensions(false) +
                       (loop && !ListExtensions(true).empty() ? ", or a video: " + ListExtensions(true) : "") +
                       (extension.empty() ? ", or --format" : ""));
    }
  }
  if (!format->writable)
    throw UsageError(std::string("this build of vortelle does not write ") + format->name + " files; it writes " +
                     ListExtensions(false) + (ListExtensions(true).empty() ? "" : " and " + ListExtensions(true)));
  // Tested before the "-" case below, so a single picture asked for as a video is told about loops
  // first. As "-" would be no use in the example command, a file name is made up from the format's
  // name.
  if (format->video && !loop)
    throw UsageError(std::string(format->name) + " is a video: videos come from loops, as in vortelle loop --frames " +
                     "120 -o " + (path == "-" ? std::string("loop.") + format->name : path));
  if (format->video && path == "-") throw UsageError("videos are written to files, not to standard output");
  return *format;
}

}  // namespace

FrameShape ResolveFrame(const CommandLine& line, const PresetFrame& preset) {
  FrameShape shape;
  shape.width = FrameSide("--width", line.width, preset.width, 1920);
  shape.height = FrameSide("--height", line.height, preset.height, 1080);
  if (line.fit) shape.fit = ParseFit(*line.fit);
  else if (preset.fit) shape.fit = ParseFit(*preset.fit);
  return shape;
}

OutputSettings ResolveOutput(const CommandLine& line, const PresetFrame& preset, bool loop) {
  OutputSettings output;
  // Needs its own test, because value_or below replaces only a missing text, not an empty one.
  if (line.output && line.output->empty())
    throw UsageError(std::string("-o needs a file name") + (loop ? " or pattern, like frames/f_####.png" : ""));
  // The path stays empty here, which tells CheckSequenceOptions that no frames are written.
  // FrameToSave then has to check --depth itself.
  if (!line.output && line.savePreset) return output;  // only the preset
  output.path = line.output.value_or(loop ? "vortelle_####.png" : "vortelle.png");
  const FormatTraits& format = OutputFormat(line, output.path, loop);
  output.image.format = &format;

  // The format's first depth is the default. A preset's depth replaces it only if the format lists
  // it: with a preset of 32 and a format of 8 and 16, the first one stays. A typed --depth goes
  // through CheckedDepth instead.
  output.image.depth = format.depths[0].bits;
  if (line.depth) {
    output.image.depth = CheckedDepth(format, *line.depth);
  } else if (preset.depth) {
    // A preset's depth holds where the format takes it.
    for (const DepthChoice& depth : format.depths)
      if (depth.bits == *preset.depth) output.image.depth = depth.bits;
  }
  if (line.compression) output.image.compression = CheckedCompression(format, *line.compression);
  const int threads = ResolveThreads(line);
  output.image.threads = threads > 0 ? threads : ProcessorCount();  // resolved here: loops divide it
  if (line.quality) {
    if (format.format != FileFormat::kJpeg)
      throw UsageError(std::string("--quality is for JPEG files; ") + format.name + " files are lossless or take " +
                       "--compression");
    output.image.quality = static_cast<int>(ParseWholeOption("--quality", *line.quality, 1, 100, "percent"));
  }
  if (line.fps) {
    if (!format.video) throw UsageError("--fps is for videos (" + ListExtensions(true) + "); frame files have no rate");
    output.fps = ParseDecimalOption("--fps", *line.fps, 1, 240, "frames per second");
  }
  return output;
}

LoopSettings ResolveLoop(const CommandLine& line) {
  LoopSettings loop;
  if (!line.frames) throw UsageError("loop needs --frames N, the number of frames in the loop; see vortelle help loop");
  loop.frames = static_cast<int>(ParseWholeOption("--frames", *line.frames, 1, kMaxFrames, "frames"));
  // Both ends are inclusive: 120 frames run from 0 to 119 unless a range or slice narrows them.
  loop.first = 0;
  loop.last = loop.frames - 1;
  // Each of the two overwrites first and last, so with both given the slice would silently replace
  // the range.
  if (line.range && line.slice)
    throw UsageError("--range and --slice both choose the frames to render: give one of them");
  if (line.range) ParseRange(*line.range, loop.frames, loop.first, loop.last);
  if (line.slice) ParseSlice(*line.slice, loop.frames, loop.first, loop.last);
  loop.skipExisting = line.skipExisting;
  loop.claim = line.claim;
  // A missing --jobs and --jobs 0 both end as the processor count.
  const long long jobs = line.jobs ? ParseWholeOption("--jobs", *line.jobs, 0, kMaxJobs, "(0: one per core)") : 0;
  loop.jobs = jobs > 0 ? static_cast<int>(jobs) : ProcessorCount();
  return loop;
}

// Each slice ends one frame before the next one's start, computed by the same formula, so the
// slices cover the loop without gaps or overlaps. 10 frames in 3 slices start at 0, 3 and 6: 0-2,
// 3-5 and 6-9. The product needs long long, since a million slices of a million frames overflow
// int. n must be at least 1; with n above frames some slices come out empty, with last below
// first.
void SliceBounds(int i, int n, int frames, int& first, int& last) {
  first = static_cast<int>(static_cast<long long>(i) * frames / n);
  last = static_cast<int>(static_cast<long long>(i + 1) * frames / n) - 1;
}

void CheckSequenceOptions(const CommandLine& line, const OutputSettings& output) {
  // Only the first option found is named in the message; the rules below are the same for all
  // three.
  const char* option = line.slice ? "--slice" : line.skipExisting ? "--skip-existing" : line.claim ? "--claim" : nullptr;
  if (!option || output.path.empty()) return;
  if (output.path == "-")
    throw UsageError(std::string(option) + " chooses among frame files; -o - writes the frames to standard output");
  if (output.image.format && output.image.format->video)
    throw UsageError(std::string(option) + " chooses among frame files; a video holds the whole loop");
}

// Returns 0 both for a missing option and for --threads 0; ResolveOutput turns that into the
// processor count.
int ResolveThreads(const CommandLine& line) {
  return line.threads ? static_cast<int>(ParseWholeOption("--threads", *line.threads, 0, kMaxThreads, "(0: one per core)"))
                      : 0;
}

ParamValues ResolveEffectValues(const LoadedEffect& effect, const CommandLine& line, const Preset& preset,
                                const FrameShape& shape) {
  // Values are layered: defaults, then the preset, then typed texts, each overwriting the one
  // before. Defaults are taken at the render size, so a 1600x200 cover frame uses those of
  // 1600x1600.
  ParamValues values = DefaultValues(effect.decls, RenderWidth(shape), RenderHeight(shape));
  ApplyPreset(preset, values);
  for (const ParamDecl* decl : SettableParams(effect.decls)) {
    // effectTexts is indexed without a bounds check, so line must have been through
    // NameEffectOptions with this effect's declarations.
    const std::optional<std::string>& text = line.effectTexts[decl->index];
    if (!text) continue;
    // ParseParamValue is given no option name, so its message is caught and thrown again with the
    // option and the typed text in front.
    try {
      values[decl->index] = ParseParamValue(*decl, *text);
    } catch (const CliError& error) {
      throw UsageError(line.effectOptions[decl->index] + " " + ShowValue(*text) + " " + error.what());
    }
  }
  return values;
}

PresetFrame FrameToSave(const FrameShape& shape, const CommandLine& line, const PresetFrame& preset,
                        const OutputSettings& output) {
  PresetFrame frame;
  frame.width = shape.width;
  frame.height = shape.height;
  frame.fit = FitName(shape.fit);
  // The preset's own depth is kept, not output.image.depth, which may have fallen back to the
  // format's default. Only a typed --depth replaces it.
  frame.depth = preset.depth;
  if (line.depth && output.image.format) {
    frame.depth = output.image.depth;
  } else if (line.depth) {
    // No format was resolved, so the text is still unchecked. The bounds alone would let 12 or 24
    // through, hence the exact test that follows.
    const long long bits = ParseWholeOption("--depth", *line.depth, 8, 32, "bits");
    if (bits != 8 && bits != 16 && bits != 32)
      throw UsageError("--depth " + ShowValue(*line.depth) + ": a preset holds --depth 8, 16 or 32");
    frame.depth = static_cast<int>(bits);
  }
  return frame;
}

}  // namespace vortelle
