// docs/reference.md: the command reference in Markdown, made from the command
// line's definition (command_catalog), the records the manual page is made
// from, so the reference, the page and the help list the same.
#pragma once

#include <string>
#include <vector>

#include "cli/command_catalog.h"

namespace vortelle {

std::string CommandReference(const std::vector<CommandEntry>& commands);

}  // namespace vortelle
