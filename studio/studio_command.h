// `vortelle studio`: serves the studio until Ctrl-C (or SIGTERM) and
// returns the exit status.
#pragma once

#include "host_library/effect_host.h"
#include "jobs/command_line.h"

namespace vortelle {

// Throws CliError for bad options or a port that cannot be had.
int RunStudio(LoadedEffect& effect, const CommandLine& line);

}  // namespace vortelle
