// The bash completion script for vortelle: commands, each command's options,
// and the words an option's value may be (popup items, fit modes, commands,
// file names), made from the command line's definition (command_catalog).
#pragma once

#include <string>
#include <vector>

#include "cli/command_catalog.h"

namespace vortelle {

// A script that defines _vortelle and registers it for the vortelle command.
std::string BashCompletion(const std::vector<CommandEntry>& commands);

}  // namespace vortelle
