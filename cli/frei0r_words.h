// vortelle frei0r: the words a frei0r host (ffmpeg, melt, GStreamer) needs to
// paint, with the frei0r source vortelle.so, the picture or loop that render
// and loop paint for the same options.
#pragma once

#include <string>
#include <vector>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"

namespace vortelle {

struct Frei0rWords {
  std::vector<std::string> words;  // unquoted
  std::string warning;             // "" or why the host may not paint it right
};

// The host's words for the command line's effect values, preset, size and
// loop. Throws UsageError for bad values and hosts.
Frei0rWords MakeFrei0rWords(const LoadedEffect& effect, const CommandLine& line);

// Prints the words shell-quoted on one line, the warning on standard error.
void RunFrei0rJob(const LoadedEffect& effect, const CommandLine& line);

}  // namespace vortelle
