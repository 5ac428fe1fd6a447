// The studio's page: every file of studio/web, built into the binary so the
// studio needs nothing beside it and serves nothing else.
#pragma once

#include <string_view>
#include <vector>

namespace vortelle {

struct WebFile {
  std::string_view name;   // "studio.js"
  std::string_view bytes;
};

// Every file, from the generated web_files.cpp.
const std::vector<WebFile>& WebFiles();

// The file of that name, or null.
const WebFile* FindWebFile(std::string_view name);

// The Content-Type for a file name: text/html, text/css, text/javascript and
// so on, with "; charset=utf-8" for text.
const char* ContentTypeOf(std::string_view name);

}  // namespace vortelle
