// From the command line's text (and a preset's frame settings) to checked
// settings for a render or a loop. Every check that can fail before
// rendering happens here, so a bad value costs no time and leaves no file.
#pragma once

#include <string>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"
#include "jobs/frame_fit.h"
#include "jobs/frame_pattern.h"
#include "jobs/preset.h"
#include "writers/image_output.h"

namespace vortelle {

struct OutputSettings {
  std::string path;      // a file, a frame pattern, a video or "-"; "" when only a preset is saved
  ImageSettings image;   // format, depth, compression, quality, and the --threads that encode
  double fps = 30;       // videos
};

struct LoopSettings {
  int frames = 0;
  int first = 0, last = 0;  // by --range or --slice
  int jobs = 1;
  bool skipExisting = false, claim = false;
};

// Width, height and fit: the defaults, then the preset's, then the command
// line's.
FrameShape ResolveFrame(const CommandLine& line, const PresetFrame& preset);

// The output path and how to write it; path is "" when only --save-preset
// was asked for. Loops take a pattern or a video.
OutputSettings ResolveOutput(const CommandLine& line, const PresetFrame& preset, bool loop);

// --frames, --range or --slice, --jobs, --skip-existing and --claim.
LoopSettings ResolveLoop(const CommandLine& line);

// Slice i of n: the i-th (from 0) of n runs of consecutive frames of a
// loop, whose lengths differ by one at most; its first and last frame,
// inclusive. 0 <= i < n <= frames.
void SliceBounds(int i, int n, int frames, int& first, int& last);

// Refuses --slice, --skip-existing and --claim for a video or standard
// output: they choose among frame files.
void CheckSequenceOptions(const CommandLine& line, const OutputSettings& output);

// --threads: the painters of every frame, or 0 for one per processor core.
int ResolveThreads(const CommandLine& line);

// The effect's values for the render size: the declared defaults, then the
// preset's, then the command line's effect options.
ParamValues ResolveEffectValues(const LoadedEffect& effect, const CommandLine& line, const Preset& preset,
                                const FrameShape& shape);

// The frame settings to save with a preset: size and fit, and the depth when
// one was given, by --depth (checked against the output's format, or as 8, 16
// or 32 when only the preset is written) or by the preset read.
PresetFrame FrameToSave(const FrameShape& shape, const CommandLine& line, const PresetFrame& preset,
                        const OutputSettings& output);

}  // namespace vortelle
