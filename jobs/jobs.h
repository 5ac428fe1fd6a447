// The render and loop jobs behind `vortelle render` and `vortelle loop`, from
// a parsed command line to files. The command line runs them with a progress
// line on the terminal; the studio runs the same jobs for its exports,
// watching and cancelling them through a JobObserver.
#pragma once

#include <functional>
#include <string>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"
#include "jobs/preset.h"

namespace vortelle {

// Someone watching a job instead of the terminal. Both callbacks may be
// called from any thread of the job.
struct JobObserver {
  std::function<bool()> cancel;                       // true: stop; the job throws RenderCanceled
  std::function<void(int done, int total)> progress;  // bands of a frame, or frames of a loop
  // Sees each frame file's path, its number filled in, before anything is
  // made for it; throws to refuse it.
  std::function<void(const std::string& path)> checkPath;
};

// The preset --preset names, a look or a file (nothing without --preset),
// with a note when a file in the working folder is read over a look.
Preset ReadPresetIfAsked(const LoadedEffect& effect, const CommandLine& line);

// Each throws CliError or HostError with a one-line message. observer may be
// null: the terminal's progress line then shows what is going on.
void RunRenderJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer = nullptr);
void RunLoopJob(const LoadedEffect& effect, const CommandLine& line, const JobObserver* observer = nullptr);

}  // namespace vortelle
