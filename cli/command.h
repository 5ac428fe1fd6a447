// The vortelle command: options from the plug-in's own declarations, then
// render, loop, studio, info or help.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"

namespace vortelle {

// `vortelle studio`, when the build has it: serves until stopped and returns
// the exit status. Its errors are thrown as CliError.
using StudioEntry = std::function<int(LoadedEffect& effect, const CommandLine& line)>;

// What becomes of the render threads when the command returns: joined, or,
// in a process that ends with the command (vortelle's own), left waiting for
// the system to stop at exit. Joining 13 of them took 2 ms here, a tenth of
// a 3840×2160 render on 13 threads: each thread that ends gives back its
// stack, a flush of every core's address cache.
enum class ThreadsAtEnd { kJoin, kLeaveToExit };

// Returns the exit status: 0 done, 1 failed (a one-line message on standard
// error), 2 the command line was not understood. args[0] is the program;
// arguments are UTF-8.
int RunCommand(const std::vector<std::string>& args, const StudioEntry& studio = {},
               ThreadsAtEnd threads = ThreadsAtEnd::kJoin);
int RunCommand(int argc, char** argv, const StudioEntry& studio = {}, ThreadsAtEnd threads = ThreadsAtEnd::kJoin);

}  // namespace vortelle
