// The vortelle command: options from the plug-in's own declarations, then
// render, loop, info or help.
#pragma once

#include <string>
#include <vector>

namespace vortelle {

// Returns the exit status: 0 done, 1 failed (a one-line message on standard
// error), 2 the command line was not understood. args[0] is the program;
// arguments are UTF-8.
int RunCommand(const std::vector<std::string>& args);
int RunCommand(int argc, char** argv);

}  // namespace vortelle
