#include "writers/image_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "writers/parallel_parts.h"

namespace vortelle {

namespace {

// Pixels read as little-endian words of four channels, alpha lowest: opaque
// gray when the three colour channels above alpha equal their neighbours and
// alpha is `white`. The row folds into one difference without branching, in
// blocks of a fixed count so that GCC's -O2 vectorises the scan too (three
// times as fast at 8 bits; it leaves a loop of unknown count scalar).
template <class Word>
bool WordsAreOpaqueGray(const uint8_t* pixel, int32_t width, Word white) {
  constexpr int kChannelBits = 2 * static_cast<int>(sizeof(Word));
  constexpr Word kChannel = (Word{1} << kChannelBits) - 1;
  constexpr Word kRedGreen = kChannel << kChannelBits | kChannel << 2 * kChannelBits;
  constexpr int kBlock = 8;
  Word differs = 0;
  const auto fold = [&](const uint8_t* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    // red ^ green and green ^ blue in the red and green places, alpha ^ white below
    differs |= ((word ^ (word >> kChannelBits)) & kRedGreen) | ((word & kChannel) ^ white);
  };
  int32_t x = 0;
  for (; x + kBlock <= width; x += kBlock, pixel += kBlock * sizeof(Word))
    for (int k = 0; k < kBlock; ++k) fold(pixel + k * sizeof(Word));
  for (; x < width; ++x, pixel += sizeof(Word)) fold(pixel);
  return differs == 0;
}

// Whether every pixel of row y is opaque gray.
bool RowIsOpaqueGray(const PixelFrame& frame, int32_t y) {
  const uint8_t* pixel = PixelAt(frame, 0, y);
  if (frame.depth == 8) return WordsAreOpaqueGray<uint32_t>(pixel, frame.width, PF_MAX_CHAN8);
  if (frame.depth == 16)
    return WordsAreOpaqueGray<uint64_t>(pixel, frame.width, PF_MAX_CHAN16);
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
