/*
 * Finds a built-in page file by its exact name and picks a Content-Type from the name's ending;
 * both comparisons are case-sensitive, so "A.PNG" gets the generic binary type.
 */
#include "studio/web_assets.h"

namespace vortelle {

const WebFile* FindWebFile(std::string_view name) {
  for (const WebFile& file : WebFiles())
    if (file.name == name) return &file;
  return nullptr;
}

const char* ContentTypeOf(std::string_view name) {
  const auto endsWith = [&](std::string_view end) {
    // The size check comes first: for a name shorter than the ending the subtraction would wrap
    // around and substr would throw.
    return name.size() >= end.size() && name.substr(name.size() - end.size()) == end;
  };
  if (endsWith(".html")) return "text/html; charset=utf-8";
  if (endsWith(".css")) return "text/css; charset=utf-8";
  if (endsWith(".js") || endsWith(".mjs")) return "text/javascript; charset=utf-8";
  if (endsWith(".svg")) return "image/svg+xml";
  if (endsWith(".png")) return "image/png";
  if (endsWith(".ico")) return "image/x-icon";
  if (endsWith(".json")) return "application/json";
  return "application/octet-stream";
}

}  // namespace vortelle
