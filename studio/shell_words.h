// A command line as a user would type it into a POSIX shell, for the
// studio's "copy command".
#pragma once

#include <string>
#include <vector>

#include "jobs/shell_quote.h"  // ShellQuoted

namespace vortelle {

// {"vortelle", "render", "--scale=5", "--output=a b.png"} →
// "vortelle render --scale 5 -o 'a b.png'": options as "--name value"
// (kept as "--name=value" when the value starts with "-"), --output as -o,
// and single quotes around any word the shell would otherwise split or expand.
std::string CommandText(const std::vector<std::string>& args);

}  // namespace vortelle
