// A rendered frame as the host's world held it: ARGB pixels, alpha first, in
// 8-bit (0..255), 16-bit (0..32768) or 32-bit float (0..1) channels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortelle {

struct PixelFrame {
  int32_t width = 0;
  int32_t height = 0;
  int depth = 8;               // bits per channel: 8, 16 or 32 (float)
  std::ptrdiff_t rowbytes = 0;  // bytes from one row to the next
  std::vector<uint8_t> bytes;   // height × rowbytes
};

inline int BytesPerPixel(int depth) { return depth == 32 ? 16 : depth == 16 ? 8 : 4; }

// The address of pixel (x, y); offsets in pointer width, never 32-bit products.
inline const uint8_t* PixelAt(const PixelFrame& frame, int32_t x, int32_t y) {
  return frame.bytes.data() + static_cast<std::ptrdiff_t>(y) * frame.rowbytes +
         static_cast<std::ptrdiff_t>(x) * BytesPerPixel(frame.depth);
}

}  // namespace vortelle
