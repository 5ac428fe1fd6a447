// Writing a frame to an image file whose format follows its extension.
#pragma once

#include <string>

#include "host_library/pixel_frame.h"

namespace vortelle {

enum class ImageFormat { kPng, kExr };

// The format for path's extension (.png or .exr, any case); throws HostError
// for other extensions and for formats this build cannot write.
ImageFormat ImageFormatOf(const std::string& path);

// The depth to render when none is asked for: 8 for PNG, 32 for EXR.
int DefaultDepth(ImageFormat format);

// Throws HostError when the format cannot hold frames of this depth.
void CheckDepthFits(ImageFormat format, int depth);

// Writes the frame whole or not at all (see WriteAtomically).
void WriteImage(const std::string& path, const PixelFrame& frame);

// Which formats this build writes, for help texts.
std::string SupportedFormats();

// Format writers, each writing to a fresh file at path.
void WritePng(const std::string& path, const PixelFrame& frame);
void WriteExr(const std::string& path, const PixelFrame& frame);

}  // namespace vortelle
