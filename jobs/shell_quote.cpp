/*
 * Leaves words of plain characters unchanged and single-quotes others, including the empty word.
 */
#include "jobs/shell_quote.h"

namespace vortelle {

std::string ShellQuoted(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789-_.,/:=+@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // A single quote cannot appear inside single quotes, so it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vortelle
