// An export's path and the format the page chose must agree: the command
// line takes the format from the path's extension, so a path that names
// another format would silently write that one instead.
#pragma once

#include <string>

namespace vortelle {

// Throws StudioError (400) when `format` is not a format this build writes,
// or when the extension of `path` does not name it ("exports/look.png" for
// EXR), saying which extension the path needs.
void CheckExportFormat(const std::string& path, const std::string& format);

}  // namespace vortelle
