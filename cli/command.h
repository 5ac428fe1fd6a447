// The vortelle command: options from the plug-in's own declarations, then
// render, loop or info.
#pragma once

namespace vortelle {

// Returns the exit status: 0 done, 1 failed (a one-line message on standard
// error), 2 the command line was not understood.
int RunCommand(int argc, char** argv);

}  // namespace vortelle
