// EXR through tinyexr (Debian's libtinyexr-dev, one header holding its
// implementation, over zlib), for the Windows build, where Debian has no
// OpenEXR: the same file as the Linux build's writer in everything a reader
// sees — one "Y" channel when the frame is opaque gray (R, G, B and A
// otherwise), float samples or halves rounded once from the float frame as
// OpenEXR rounds them, ZIP (16 lines a chunk), PIZ (32) or none — though not
// byte for byte, as each library compresses in its own way.
#define TINYEXR_IMPLEMENTATION
#include <tinyexr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "writers/cli_error.h"
#include "writers/exr_samples.h"
#include "writers/image_output.h"
#include "writers/image_pixels.h"

namespace vortelle {
namespace {

int CompressionNamed(const std::string& name) {
  if (name == "none") return TINYEXR_COMPRESSIONTYPE_NONE;
  if (name == "piz") return TINYEXR_COMPRESSIONTYPE_PIZ;
  return TINYEXR_COMPRESSIONTYPE_ZIP;
}

}  // namespace

// tinyexr compresses its chunks on the calling thread: the thread count is
// the Linux writer's to use.
void WriteExr(std::FILE* file, const PixelFrame& frame, bool half, const std::string& compression, int /*threads*/) {
  const bool gray = IsOpaqueGray(frame);
  const std::vector<ExrChannel> channels = ExrChannels(gray);
  std::vector<std::vector<uint8_t>> planes = ExrPlanes(frame, channels, half);

  const int type = half ? TINYEXR_PIXELTYPE_HALF : TINYEXR_PIXELTYPE_FLOAT;
  std::vector<EXRChannelInfo> infos(channels.size());
  std::vector<int> types(channels.size(), type);
  std::vector<unsigned char*> images;
  for (size_t c = 0; c < channels.size(); ++c) {
    std::strncpy(infos[c].name, channels[c].name, sizeof infos[c].name - 1);
    images.push_back(planes[c].data());
  }
  EXRHeader header;
  InitEXRHeader(&header);
  header.num_channels = static_cast<int>(channels.size());
  header.channels = infos.data();
  header.pixel_types = types.data();            // as held in planes
  header.requested_pixel_types = types.data();  // as written: the same
  header.compression_type = CompressionNamed(compression);
  EXRImage image;
  InitEXRImage(&image);
  image.num_channels = header.num_channels;
  image.width = frame.width;
  image.height = frame.height;
  image.images = images.data();

  unsigned char* memory = nullptr;
  const char* error = nullptr;
  const size_t size = SaveEXRImageToMemory(&image, &header, &memory, &error);
  if (size == 0) {
    const std::string reason = error ? error : "cannot encode the image";
    FreeEXRErrorMessage(error);
    throw CliError("tinyexr: " + reason);
  }
  const std::unique_ptr<unsigned char, decltype(&std::free)> owned(memory, &std::free);
  if (std::fwrite(memory, 1, size, file) != size) throw CliError(std::strerror(errno));
}

}  // namespace vortelle
