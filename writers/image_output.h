// Writing a frame to an image file in the format its settings name.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "host_library/pixel_frame.h"
#include "writers/file_format.h"

namespace vortelle {

struct ImageSettings {
  const FormatTraits* format = nullptr;
  int depth = 8;            // bits per channel in the file (--depth)
  std::string compression;  // one of the format's; "" for its default
  int quality = 95;         // JPEG
  int threads = 0;          // threads that encode the frame (PNG, EXR ZIP, TIFF zip); 0: one per core
};

// The depth of the world to render for the file. A half-float EXR comes from
// a float world, rounded once to half.
int RenderDepth(const ImageSettings& settings);

// Writes frame, rendered at WorldDepth, to path whole or not at all; "-" is
// standard output. beforeRename: as WriteAtomically's.
void WriteImage(const std::string& path, const PixelFrame& frame, const ImageSettings& settings,
                const std::function<void()>& beforeRename = nullptr);

// The file's bytes into an open, empty file (what WriteImage writes); throws
// CliError with the reason alone.
void EncodeImage(std::FILE* file, const PixelFrame& frame, const ImageSettings& settings);

// Format writers, each writing a whole file into an open, empty file; they
// throw CliError with the reason alone ("No space left on device"), which
// WriteImage puts after the path. Which exist depends on the build.
void WritePng(std::FILE* file, const PixelFrame& frame, int threads);
void WriteExr(std::FILE* file, const PixelFrame& frame, bool half, const std::string& compression, int threads);
void WriteTiff(std::FILE* file, const PixelFrame& frame, const std::string& compression, int threads);
void WriteJpeg(std::FILE* file, const PixelFrame& frame, int quality);

}  // namespace vortelle
