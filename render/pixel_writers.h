// How the field's gray values become the host's pixels: opaque gray, channels
// alpha, red, green, blue in memory, in one of three layouts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vortelle {

enum class PixelLayout : int32_t {
  kArgb8,      // PF_Pixel: four bytes, white 255
  kArgb16,     // PF_Pixel16: four 16-bit channels, white 32768 (not 65535)
  kArgbFloat,  // PF_PixelFloat: four floats, white 1
};

std::ptrdiff_t BytesPerPixel(PixelLayout layout);

// Writes `count` pixels at dst, one per gray value: alpha is white and red,
// green and blue are the gray value's channel, which is
//   8-bit:  trunc(g × 255), held to 0..255;
//   16-bit: trunc(g × 32768 + 0.5), held to 0..32768;
//   float:  g itself, bit for bit.
// NaN gives channel 0 in the integer layouts. dst need not be aligned; nothing
// past the last pixel is written.
void WriteGrayPixels(PixelLayout layout, const float* gray, int32_t count, void* dst);

}  // namespace vortelle
