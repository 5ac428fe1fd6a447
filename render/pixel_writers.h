// How the field's gray values become the host's pixels: opaque gray, channels
// alpha, red, green, blue in memory, at one of the host's three world depths.
#pragma once

#include <cstdint>

#include "effect_api/pixel_layout.h"

namespace vortelle {

// Writes `count` pixels of the world `depth` at dst, one per gray value: alpha
// is white and red, green and blue are the gray value's channel, which is
//   8-bit:  trunc(g × 255), held to 0..255;
//   16-bit: trunc(g × 32768 + 0.5), held to 0..32768;
//   float:  g itself, bit for bit.
// NaN gives channel 0 in the integer depths. dst need not be aligned; nothing
// past the last pixel is written.
void WriteGrayPixels(const WorldDepth& depth, const float* gray, int32_t count, void* dst);

}  // namespace vortelle
