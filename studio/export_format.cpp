/*
 * Looks up the chosen format by name and the path's format by extension, and passes when both give
 * the same table entry; otherwise the error names the extension to use.
 */
#include "studio/export_format.h"

#include <cctype>

#include "studio/studio_error.h"
#include "writers/file_format.h"
#include "writers/utf8_files.h"

namespace vortelle {

void CheckExportFormat(const std::string& path, const std::string& format) {
  const FormatTraits* chosen = FormatNamed(format);
  if (!chosen || !chosen->writable)
    throw StudioError("format \"" + format.substr(0, 40) + "\" is not one of " + ListFormatNames());
  // Compares addresses, not names. chosen is not null here, so a null result for the path cannot
  // pass.
  if (FormatOfPath(path) == chosen) return;
  std::string name = chosen->name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string extension = Utf8Path(FsPath(path).extension());
  throw StudioError("the export path \"" + path + "\" " +
                    (extension.empty() ? "has no extension" : "ends in " + extension) + ", but the format is " +
                    name + ": end it in " + chosen->extensions.front());
}

}  // namespace vortelle
