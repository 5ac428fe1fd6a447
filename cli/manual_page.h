// vortelle(1): the manual page in man's own markup, made from the command
// line's definition (command_catalog), so it lists what the help lists.
#pragma once

#include <string>
#include <vector>

#include "cli/command_catalog.h"

namespace vortelle {

// The page for this version of vortelle and of the plug-in it loaded.
std::string ManualPage(const std::vector<CommandEntry>& commands);

}  // namespace vortelle
