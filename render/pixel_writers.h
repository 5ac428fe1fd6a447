// The three output layouts a sample is written in. Channels run alpha, red,
// green, blue in memory; 16-bit white is 32768, float white 1.0.
#pragma once

#include <cstdint>
#include <cstring>

#include "field/field_params.h"
#include "effect_api/commands.h"

namespace vortelle {

// trunc(c × 255) with no rounding offset. Samples lie in [0, 1]; the bounds
// only keep the conversion defined for anything else (NaN gives 0).
inline A_u_char ToChannel8(float c) {
  const float v = c * 255.0f;
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<A_u_char>(static_cast<int32_t>(v));
}

// trunc(c × 32768 + 0.5), limited to 0..32768 (NaN gives 0).
inline A_u_short ToChannel16(float c) {
  const float v = c * 32768.0f + 0.5f;
  if (!(v > 0.0f)) return 0;
  if (v >= 32768.0f) return PF_MAX_CHAN16;
  return static_cast<A_u_short>(static_cast<int32_t>(v));
}

// Pixels are stored through memcpy: a host's rowbytes need not keep rows
// aligned for the channel type.
inline void WritePixel(const FieldSample& s, void* dst, PF_Pixel*) {
  const PF_Pixel p{PF_MAX_CHAN8, ToChannel8(s.red), ToChannel8(s.green), ToChannel8(s.blue)};
  std::memcpy(dst, &p, sizeof p);
}

inline void WritePixel(const FieldSample& s, void* dst, PF_Pixel16*) {
  const PF_Pixel16 p{ToChannel16(s.alpha), ToChannel16(s.red), ToChannel16(s.green),
                     ToChannel16(s.blue)};
  std::memcpy(dst, &p, sizeof p);
}

inline void WritePixel(const FieldSample& s, void* dst, PF_PixelFloat*) {
  const PF_PixelFloat p{s.alpha, s.red, s.green, s.blue};
  std::memcpy(dst, &p, sizeof p);
}

}  // namespace vortelle
