// `vortelle studio`: serves the studio until Ctrl-C (or SIGTERM) and
// returns the exit status.
#pragma once

#include "cli/command_line.h"
#include "host_library/effect_host.h"

namespace vortelle {

// Throws CliError for bad options or a port that cannot be had.
int RunStudio(LoadedEffect& effect, const CommandLine& line);

}  // namespace vortelle
