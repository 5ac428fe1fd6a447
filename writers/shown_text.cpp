/*
 * Shortens user text to a limited number of characters on one line, and quotes it for messages.
 */
#include "writers/shown_text.h"

namespace vortelle {

std::string Cut(const std::string& text) {
  std::string shown;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool starts = (byte & 0xC0) != 0x80;  // not a UTF-8 continuation byte
    // The 61st character's first byte stops the copy, so exactly 60 characters come back whole and
    // a multi-byte character is never split.
    if (starts && characters++ == kShownCharacters) return shown + "…";
    if (text[i] == '\n') shown += "\\n";
    else if (text[i] == '\r') shown += "\\r";
    else shown += text[i];
  }
  return shown;
}

std::string Quoted(const std::string& text) { return "\"" + Cut(text) + "\""; }

}  // namespace vortelle
