/*
 * Picks the encoder for a frame from its settings and sends the result to a file or standard
 * output. WriteImage wraps EncodeImage in a callback, leaving the output helpers to supply the
 * FILE it writes to. The format pointer in the settings starts out null and must be set before any
 * call here.
 */
#include "writers/image_output.h"

#include "processors/processor_count.h"
#include "writers/cli_error.h"
#include "writers/output_file.h"

namespace vortelle {

void EncodeImage(std::FILE* file, const PixelFrame& frame, const ImageSettings& settings) {
  // An empty setting becomes the format's first compression, "zip" for EXR; formats without
  // compressions keep the empty string.
  const std::string compression = settings.compression.empty() && !settings.format->compressions.empty()
                                      ? settings.format->compressions[0]
                                      : settings.compression;
  const int threads = settings.threads > 0 ? settings.threads : ProcessorCount();
  switch (settings.format->format) {
    case FileFormat::kPng: WritePng(file, frame, threads); break;
#if VORTELLE_WRITES_EXR
    case FileFormat::kExr: WriteExr(file, frame, settings.depth == 16, compression, threads); break;
#endif
#if VORTELLE_WRITES_TIFF
    case FileFormat::kTiff: WriteTiff(file, frame, compression, threads); break;
#endif
#if VORTELLE_WRITES_JPEG
    case FileFormat::kJpeg: WriteJpeg(file, frame, settings.quality); break;
#endif
    // Reached by the video formats, and by image formats whose case was compiled out above.
    default: throw CliError(std::string("this build of vortelle does not write ") + settings.format->name + " files");
  }
}

int RenderDepth(const ImageSettings& settings) {
  // settings.depth itself must stay 16, since EncodeImage reads it to choose halves.
  if (settings.format->format == FileFormat::kExr && settings.depth == 16) return 32;
  return settings.depth;
}

void WriteImage(const std::string& path, const PixelFrame& frame, const ImageSettings& settings,
                const std::function<void()>& beforeRename) {
  // Captures by reference, so it must not outlive this call.
  const auto write = [&](std::FILE* file) {
    try {
      EncodeImage(file, frame, settings);
    } catch (const CliError& error) {  // the writers give the reason only
      throw CliError((path == "-" ? std::string("cannot write to standard output: ") : CannotWrite(path)) + error.what());
    }
  };
  if (path == "-") {
    // EXR and TIFF writers seek back to fill in offsets.
    const bool seekable = settings.format->format == FileFormat::kExr || settings.format->format == FileFormat::kTiff;
    // Nothing is renamed on this path, so beforeRename is not passed on.
    WriteToStandardOutput(seekable, write);
  } else {
    WriteAtomically(path, write, beforeRename);
  }
}

}  // namespace vortelle
