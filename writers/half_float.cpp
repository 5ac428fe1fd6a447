#include "writers/half_float.h"

#include <cstring>

namespace vortelle {

uint16_t HalfBitsOfFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const uint32_t magnitude = bits & 0x7fffffffu;
  if (magnitude >= 0x7f800000u) {  // infinity, or NaN with its top payload bits (at least one set)
    if (magnitude == 0x7f800000u) return static_cast<uint16_t>(sign | 0x7c00u);
    const uint32_t payload = (magnitude & 0x7fffffu) >> 13;
    return static_cast<uint16_t>(sign | 0x7c00u | payload | (payload == 0 ? 1u : 0u));
  }
  // 65520 (0x477ff000) and above round to infinity.
  if (magnitude >= 0x477ff000u) return static_cast<uint16_t>(sign | 0x7c00u);
  if (magnitude >= 0x38800000u) {  // a normal half: rebias the exponent, round off 13 mantissa bits
    const uint32_t rebased = magnitude - 0x38000000u;
    const uint32_t rounded = (rebased + 0x0fffu + ((rebased >> 13) & 1u)) >> 13;  // a carry moves up the exponent
    return static_cast<uint16_t>(sign | rounded);
  }
  // Below half the smallest subnormal (2^-25), and 2^-25 itself (a tie with
  // zero, which is even): zero.
  if (magnitude <= 0x33000000u) return sign;
  // A subnormal half: the float's significand shifted to units of 2^-24.
  const uint32_t exponent = magnitude >> 23;              // 102 to 112
  const uint32_t significand = 0x800000u | (magnitude & 0x7fffffu);
  const uint32_t shift = 126u - exponent;                 // 14 to 24
  uint32_t half = significand >> shift;
  const uint32_t rest = significand << (32u - shift);     // the bits shifted out, at the top
  if (rest > 0x80000000u || (rest == 0x80000000u && (half & 1u) != 0)) ++half;
  return static_cast<uint16_t>(sign | half);
}

}  // namespace vortelle
