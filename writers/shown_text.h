// User input as a message shows it: a one-line message stays readable however
// long the value it quotes (a 100 KB path, a preset value pages long).
#pragma once

#include <cstddef>
#include <string>

namespace vortelle {

// Characters of user input a message shows; the rest is cut.
inline constexpr size_t kShownCharacters = 60;

// text cut to kShownCharacters characters (never inside a UTF-8 character),
// with "…" where it was cut; line breaks are shown as \n, so the message
// stays one line.
std::string Cut(const std::string& text);

// Cut(text) in double quotes.
std::string Quoted(const std::string& text);

}  // namespace vortelle
