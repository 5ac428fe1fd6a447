// What both EXR writers (OpenEXR's and tinyexr's) store of a frame: its
// channels in the file's order and their samples, as floats or halves.
#pragma once

#include <cstdint>
#include <vector>

#include "host_library/pixel_frame.h"

namespace vortelle {

struct ExrChannel {
  const char* name;
  int index;  // in the ARGB pixel
};

// One "Y" channel for an opaque gray frame, else A, B, G, R: the file's
// order, which is by name.
std::vector<ExrChannel> ExrChannels(bool gray);

// The samples of row y's channel, little-endian floats or halves (rounded to
// nearest, ties to even, as OpenEXR's half is): width × 4 or × 2 bytes at out.
void ExrRowSamples(const PixelFrame& frame, int32_t y, int channel, bool half, uint8_t* out);

// Each channel's samples for the whole frame, one plane per channel.
std::vector<std::vector<uint8_t>> ExrPlanes(const PixelFrame& frame, const std::vector<ExrChannel>& channels,
                                            bool half);

}  // namespace vortelle
