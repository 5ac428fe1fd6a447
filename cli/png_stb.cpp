// PNG through stb_image_write, for the Windows build (Debian ships libpng for
// Linux only): 8-bit PNG, one gray channel when the frame is opaque gray.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "cli/image_output.h"
#include "cli/image_pixels.h"
#include "cli/cli_error.h"

namespace vortelle {
namespace {

// stb may call this several times for one image, so each block is appended; context is the vector
// WritePng passes in.
void AppendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  const auto* begin = static_cast<const unsigned char*>(data);
  bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

void WritePng(std::FILE* file, const PixelFrame& frame) {
  if (frame.depth != 8) throw CliError("this build of vortelle writes 8-bit PNG only");
  const bool gray = IsOpaqueGray(frame);
  const int channels = gray ? 1 : 4;
  // The cast makes the whole product size_t rather than int. A 1920 x 1080 frame takes 2,073,600
  // bytes as gray and 8,294,400 as RGBA.
  std::vector<unsigned char> samples(static_cast<size_t>(frame.width) * frame.height * channels);
  unsigned char* out = samples.data();
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      const uint8_t* pixel = PixelAt(frame, x, y);  // alpha, red, green, blue
      // In a gray frame red stands for all three colours and the opaque alpha is dropped;
      // otherwise alpha moves from first to last, as PNG orders it.
      if (gray) {
        *out++ = pixel[1];
      } else {
        *out++ = pixel[1];
        *out++ = pixel[2];
        *out++ = pixel[3];
        *out++ = pixel[0];
      }
    }
  }
  std::vector<unsigned char> encoded;
  // The last argument is the distance between rows in bytes; the samples are packed without
  // padding.
  if (!stbi_write_png_to_func(AppendBytes, &encoded, frame.width, frame.height, channels, samples.data(),
                              frame.width * channels))
    throw CliError("the PNG encoder failed");
  if (std::fwrite(encoded.data(), 1, encoded.size(), file) != encoded.size())
    throw CliError(std::strerror(errno));
}

}  // namespace vortelle
