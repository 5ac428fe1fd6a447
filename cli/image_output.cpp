/*
 * Picks the image format from the path's extension, checks that the format can hold the frame's
 * depth, and writes through a temporary file. What is accepted depends on the libraries the build
 * has.
 */
#include "cli/image_output.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "cli/output_file.h"
#include "host_library/host_error.h"

namespace vortelle {

ImageFormat ImageFormatOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return ImageFormat::kPng;
#if VORTELLE_HAVE_OPENEXR
  if (extension == ".exr") return ImageFormat::kExr;
#else
  if (extension == ".exr") throw HostError("this build of vortelle cannot write .exr files; use .png");
#endif
  // Without an extension the whole path is quoted instead. That includes a file named just ".png",
  // which std::filesystem counts as a name with no extension.
  throw HostError("unknown output format \"" + (extension.empty() ? path : extension) + "\": use " +
                  SupportedFormats());
}

int DefaultDepth(ImageFormat format) { return format == ImageFormat::kExr ? 32 : 8; }

void CheckDepthFits(ImageFormat format, int depth) {
  if (format != ImageFormat::kPng) return;
  if (depth == 32) throw HostError("PNG holds 8 or 16 bits per channel: use --depth 8 or 16, or write .exr");
#if !VORTELLE_HAVE_LIBPNG
  if (depth == 16) throw HostError("this build of vortelle writes 8-bit PNG only: use --depth 8");
#endif
}

std::string SupportedFormats() {
#if VORTELLE_HAVE_OPENEXR
  return ".png or .exr";
#else
  return ".png";
#endif
}

void WriteImage(const std::string& path, const PixelFrame& frame) {
  // Format and depth are settled before WriteAtomically starts, so a refusal comes before any
  // writing, and the format follows the final path, not the temporary one.
  const ImageFormat format = ImageFormatOf(path);
  CheckDepthFits(format, frame.depth);
  WriteAtomically(path, [&](const std::string& temporary) {
    if (format == ImageFormat::kExr) WriteExr(temporary, frame);
    else WritePng(temporary, frame);
  });
}

}  // namespace vortelle
