// A rendered frame as the host's world held it: ARGB pixels, alpha first, in
// one of the host's three world depths (effect_api/pixel_layout.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effect_api/pixel_layout.h"
#include "host_library/zeroed_allocator.h"

namespace vortelle {

// Zeros until painted (zeroed_allocator.h).
using FrameBytes = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;

struct PixelFrame {
  int32_t width = 0;
  int32_t height = 0;
  int depth = 8;               // bits per channel: 8, 16 or 32 (float)
  std::ptrdiff_t rowbytes = 0;  // bytes from one row to the next
  FrameBytes bytes;             // height × rowbytes
};

// The world depth a frame was rendered in; 8-bit for anything but 16 or 32.
inline const WorldDepth& DepthOf(const PixelFrame& frame) {
  const WorldDepth* depth = WorldDepthOfBits(frame.depth);
  return depth != nullptr ? *depth : kWorld8;
}

// The address of pixel (x, y); offsets in pointer width, never 32-bit products.
inline const uint8_t* PixelAt(const PixelFrame& frame, int32_t x, int32_t y) {
  return frame.bytes.data() + static_cast<std::ptrdiff_t>(y) * frame.rowbytes +
         static_cast<std::ptrdiff_t>(x) * DepthOf(frame).bytes_per_pixel;
}

}  // namespace vortelle
