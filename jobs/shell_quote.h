// Words as a user types them into a POSIX shell.
#pragma once

#include <string>

namespace vortelle {

// word, quoted for the shell when it needs to be: single quotes around any
// word the shell would otherwise split or expand.
std::string ShellQuoted(const std::string& word);

}  // namespace vortelle
