/*
 * Splits a frame's interleaved pixels into one plane per channel. ExrPlanes allocates the planes
 * and has ExrRowSamples fill them row by row, so rows lie back to back without padding.
 */
#include "writers/exr_samples.h"

#include <cstring>

#include "writers/half_float.h"
#include "writers/image_pixels.h"

namespace vortelle {

std::vector<ExrChannel> ExrChannels(bool gray) {
  // In opaque gray the colours agree, so index 1, red, stands for all three.
  if (gray) return {{"Y", 1}};
  return {{"A", 0}, {"B", 3}, {"G", 2}, {"R", 1}};
}

void ExrRowSamples(const PixelFrame& frame, int32_t y, int channel, bool half, uint8_t* out) {
  // Kept between calls, so a thread converting row after row seldom has to allocate.
  thread_local std::vector<float> row;
  row.resize(static_cast<size_t>(frame.width));
  ChannelRowAsFloat(frame, y, channel, row.data());
  if (!half) {
    std::memcpy(out, row.data(), row.size() * sizeof(float));
    return;
  }
  for (size_t x = 0; x < row.size(); ++x) {
    const uint16_t bits = HalfBitsOfFloat(row[x]);
    std::memcpy(out + x * sizeof bits, &bits, sizeof bits);
  }
}

std::vector<std::vector<uint8_t>> ExrPlanes(const PixelFrame& frame, const std::vector<ExrChannel>& channels,
                                            bool half) {
  // At width 100 a line of halves takes 200 bytes, so row 3 starts at byte 600.
  const size_t lineBytes = static_cast<size_t>(frame.width) * (half ? sizeof(uint16_t) : sizeof(float));
  std::vector<std::vector<uint8_t>> planes(channels.size(),
                                           std::vector<uint8_t>(lineBytes * static_cast<size_t>(frame.height)));
  for (size_t c = 0; c < channels.size(); ++c)
    for (int32_t y = 0; y < frame.height; ++y)
      ExrRowSamples(frame, y, channels[c].index, half, planes[c].data() + lineBytes * static_cast<size_t>(y));
  return planes;
}

}  // namespace vortelle
