#include "cli/image_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "cli/parallel_parts.h"

namespace vortelle {

namespace {

// Whether every pixel of row y is opaque gray. Each depth folds the row into
// one difference without branching, so the compiler can vectorise the scan.
bool RowIsOpaqueGray(const PixelFrame& frame, int32_t y) {
  const uint8_t* pixel = PixelAt(frame, 0, y);
  if (frame.depth == 8) {  // A, R, G, B: as a little-endian word, B × 0x01010100 + 0xFF
    uint32_t differs = 0;
    for (int32_t x = 0; x < frame.width; ++x, pixel += 4) {
      uint32_t word;
      std::memcpy(&word, pixel, sizeof word);
      differs |= word ^ ((word >> 24) * 0x01010100u + PF_MAX_CHAN8);
    }
    return differs == 0;
  }
  if (frame.depth == 16) {
    uint64_t differs = 0;
    for (int32_t x = 0; x < frame.width; ++x, pixel += 8) {
      uint64_t word;
      std::memcpy(&word, pixel, sizeof word);
      differs |= word ^ ((word >> 48) * 0x0001000100010000u + PF_MAX_CHAN16);
    }
    return differs == 0;
  }
  bool differs = false;  // float compares: NaN is never gray
  for (int32_t x = 0; x < frame.width; ++x, pixel += 16) {
    float c[4];
    std::memcpy(c, pixel, sizeof c);
    differs |= (c[0] != kWhiteFloat) | (c[1] != c[2]) | (c[2] != c[3]);
  }
  return !differs;
}

}  // namespace

bool IsOpaqueGray(const PixelFrame& frame, int threads) {
  // Rows in groups on the threads; a colored row found stops the others.
  constexpr int32_t kGroupRows = 64;
  const int groups = static_cast<int>((frame.height + kGroupRows - 1) / kGroupRows);
  std::atomic<bool> gray{true};
  ForEachPart(groups, threads, [&](int group) {
    const int32_t end = std::min(frame.height, (group + 1) * kGroupRows);
    for (int32_t y = group * kGroupRows; y < end && gray.load(std::memory_order_relaxed); ++y)
      if (!RowIsOpaqueGray(frame, y)) gray = false;
  });
  return gray;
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
