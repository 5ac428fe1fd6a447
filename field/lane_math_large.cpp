// The rare arguments of the lane maths, one at a time: sine and cosine of
// huge arguments through an exact reduction by π/2 (Payne and Hanek), and
// exact fmod where the quotient is 2^22 or more. Integer and exact double
// operations only, so every build gives the same bits.
#include <bit>
#include <cmath>
#include <cstdint>

#include "field/lane_math.h"
#include "field/lanes_scalar.h"

namespace vortelle {

namespace {

// The binary digits of 2/π after the point, 32 to a word.
constexpr uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                       0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// Digits i .. i + count − 1 of 2/π (the first digit after the point is 1).
unsigned __int128 TwoOverPiDigits(int first, int count) {
  unsigned __int128 window = 0;
  for (int i = first; i < first + count; ++i) {
    const uint32_t word = kTwoOverPiBits[(i - 1) / 32];
    window = window << 1 | (word >> (31 - (i - 1) % 32) & 1u);
  }
  return window;
}

}  // namespace

void SinCosLarge(float x, float* sin_out, float* cos_out) {
  if (!std::isfinite(x)) {
    *sin_out = *cos_out = std::bit_cast<float>(0x7FC00000u);
    return;
  }
  // |x| = m · 2^e with a 24-bit m; the callers pass |x| >= 2^26, so e >= 3.
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const uint64_t m = (bits & 0x007FFFFFu) | 0x00800000u;
  const int e = static_cast<int>(bits >> 23 & 0xFF) - 150;
  // |x| · 2/π modulo 4: digits before e − 1 only add multiples of 4. A
  // window of 100 digits leaves 98 bits after the point.
  const unsigned __int128 product = m * TwoOverPiDigits(e - 1, 100);
  const unsigned __int128 fraction_mask = (static_cast<unsigned __int128>(1) << 98) - 1;
  int quadrant = static_cast<int>(product >> 98 & 3);
  __int128 fraction = static_cast<__int128>(product & fraction_mask);
  if (fraction >> 97) {  // past one half: measure from the next quadrant
    fraction -= static_cast<__int128>(1) << 98;
    quadrant = (quadrant + 1) & 3;
  }
  const double r = static_cast<double>(fraction) * 0x1p-98 * lane_math::kHalfPi;
  double s, c;
  lane_math::SinCosOfReduced<ScalarLanes>(r, quadrant == 3 ? -1.0 : quadrant, s, c);
  *sin_out = static_cast<float>(x < 0.0f ? -s : s);
  *cos_out = static_cast<float>(c);
}

float FmodLarge(float x, float y) {
  if (std::isnan(x) || std::isnan(y) || std::isinf(x) || y == 0.0f)
    return std::bit_cast<float>(0x7FC00000u);
  if (std::isinf(y)) return x;
  // Each step takes the fmod by y · 2^j with a quotient below 2^23: the
  // product is exact in double and the result, a float, is exact too.
  const double step_base = std::fabs(static_cast<double>(y));
  double r = x;
  while (std::fabs(r) >= step_base * 4194304.0) {
    const double step = std::ldexp(step_base, std::ilogb(r) - std::ilogb(step_base) - 21);
    r -= std::trunc(r / step) * step;
  }
  r -= std::trunc(r / step_base) * step_base;
  return r == 0.0 ? std::copysign(0.0f, x) : static_cast<float>(r);
}

}  // namespace vortelle
