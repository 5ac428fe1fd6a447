// Reading a frame's pixels the way image files want them: one gray channel
// when every pixel is opaque gray, 16-bit worlds widened to PNG's 0..65535.
#pragma once

#include <cstdint>

#include "host_library/pixel_frame.h"

namespace vortelle {

// True when red, green and blue agree and alpha is full in every pixel, so a
// single gray channel loses nothing. Scanned on up to `threads` threads.
bool IsOpaqueGray(const PixelFrame& frame, int threads = 1);

// A 16-bit world holds 0..32768; PNG holds 0..65535. Rounds to nearest, so
// 32768 (white) becomes 65535 and every value reads back unchanged.
inline uint16_t Png16FromWorld16(uint16_t value) {
  if (value >= PF_MAX_CHAN16) return 65535;
  return static_cast<uint16_t>((static_cast<uint32_t>(value) * 65535u + PF_HALF_CHAN16) / PF_MAX_CHAN16);
}

// The inverse, rounding to nearest.
inline uint16_t World16FromPng16(uint16_t value) {
  return static_cast<uint16_t>((static_cast<uint32_t>(value) * (2 * PF_MAX_CHAN16) + 65535u) / (2 * 65535u));
}

// Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y) as a float in
// the world's own scale: 8-bit / 255, 16-bit / 32768, float unchanged.
float ChannelAsFloat(const PixelFrame& frame, int32_t x, int32_t y, int channel);

// The same for a whole row, into out[0..width).
void ChannelRowAsFloat(const PixelFrame& frame, int32_t y, int channel, float* out);

}  // namespace vortelle
