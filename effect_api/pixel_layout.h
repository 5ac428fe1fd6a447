// The host's three world depths as one table: the pixel format its world suite
// reports, bytes per pixel and the value of a full channel (white, and opaque
// alpha). The effect writes, the host library allocates and the tests check
// pixels through these rows, so each fact is stated once, here.
#pragma once

#include "effect_api/worlds.h"

namespace vortelle {

// Float worlds hold 0 to 1; the integer depths' white points are the host's
// PF_MAX_CHAN8 (255) and PF_MAX_CHAN16 (32768, not 65535).
inline constexpr float kWhiteFloat = 1.0f;

// One world depth. Every depth stores four channels per pixel, alpha first.
struct WorldDepth {
  int bits_per_channel;   // 8, 16 or 32 (float)
  PF_PixelFormat format;  // what PF_GetPixelFormat reports for such a world
  int bytes_per_pixel;
  float white;            // a full channel, as a float
};

inline constexpr WorldDepth kWorld8{8, PF_PixelFormat_ARGB32, sizeof(PF_Pixel8), PF_MAX_CHAN8};
inline constexpr WorldDepth kWorld16{16, PF_PixelFormat_ARGB64, sizeof(PF_Pixel16), PF_MAX_CHAN16};
inline constexpr WorldDepth kWorldFloat{32, PF_PixelFormat_ARGB128, sizeof(PF_PixelFloat),
                                        kWhiteFloat};
inline constexpr WorldDepth kWorldDepths[] = {kWorld8, kWorld16, kWorldFloat};

// The depth of `bits` per channel, or null when the host has no such world.
constexpr const WorldDepth* WorldDepthOfBits(int bits) {
  for (const WorldDepth& depth : kWorldDepths)
    if (depth.bits_per_channel == bits) return &depth;
  return nullptr;
}

// The depth of a world in `format`, or null for any format but the three ARGB ones.
constexpr const WorldDepth* WorldDepthOfFormat(PF_PixelFormat format) {
  for (const WorldDepth& depth : kWorldDepths)
    if (depth.format == format) return &depth;
  return nullptr;
}

}  // namespace vortelle
