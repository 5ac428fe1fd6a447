#include "cli/image_pixels.h"

#include <cstring>

namespace vortelle {

bool IsOpaqueGray(const PixelFrame& frame) {
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      const uint8_t* pixel = PixelAt(frame, x, y);
      if (frame.depth == 8) {
        if (pixel[0] != PF_MAX_CHAN8 || pixel[1] != pixel[2] || pixel[2] != pixel[3]) return false;
      } else if (frame.depth == 16) {
        uint16_t c[4];
        std::memcpy(c, pixel, sizeof c);
        if (c[0] != PF_MAX_CHAN16 || c[1] != c[2] || c[2] != c[3]) return false;
      } else {
        float c[4];
        std::memcpy(c, pixel, sizeof c);
        if (c[0] != kWhiteFloat || c[1] != c[2] || c[2] != c[3]) return false;
      }
    }
  }
  return true;
}

float ChannelAsFloat(const PixelFrame& frame, int32_t x, int32_t y, int channel) {
  const uint8_t* pixel = PixelAt(frame, x, y);
  if (frame.depth == 8) return pixel[channel] / kWorld8.white;
  if (frame.depth == 16) {
    uint16_t value;
    std::memcpy(&value, pixel + 2 * channel, sizeof value);
    return value / kWorld16.white;
  }
  float value;
  std::memcpy(&value, pixel + 4 * channel, sizeof value);
  return value;
}

}  // namespace vortelle

namespace vortelle {

void ChannelRowAsFloat(const PixelFrame& frame, int32_t y, int channel, float* out) {
  const uint8_t* pixel = PixelAt(frame, 0, y);
  if (frame.depth == 8) {
    for (int32_t x = 0; x < frame.width; ++x, pixel += 4) out[x] = pixel[channel] / 255.0f;
  } else if (frame.depth == 16) {
    for (int32_t x = 0; x < frame.width; ++x, pixel += 8) {
      uint16_t value;
      std::memcpy(&value, pixel + 2 * channel, sizeof value);
      out[x] = value / 32768.0f;
    }
  } else {
    for (int32_t x = 0; x < frame.width; ++x, pixel += 16) std::memcpy(out + x, pixel + 4 * channel, sizeof(float));
  }
}

}  // namespace vortelle
