// Single-precision sine, cosine, atan2, power and fmod written once over
// a lane type (lanes_scalar.h and its SIMD forms). The inner work is done in
// double precision with a fixed sequence of operations and no fused
// multiply-add, then rounded once to float: the results are within about one
// ulp of the true value, and every instance — scalar, SSE2, AVX2, AVX-512, on
// any operating system — gives the same bits, which no C library promises.
//
// Lanes outside the range of the fast form (huge or non-finite arguments) are
// finished one by one by the scalar functions declared here, which are the
// same for every instance.
#pragma once

#include <cstdint>

#include "field/force_inline.h"

namespace vortelle {

// sin and cos for |x| >= 2^26, infinities and NaN (full-precision reduction).
void SinCosLarge(float x, float* sin_out, float* cos_out);
// fmod(x, y) for the cases the fast form leaves out; exact, like C's fmod.
float FmodLarge(float x, float y);

namespace lane_math {

inline constexpr double kTwoOverPi = 0.63661977236758134307553505349005744;
// π/2 as 27 + 27 + 53 bits: k × the first two parts is exact for |k| < 2^26.
inline constexpr double kHalfPi1 = 1.57079632580280303955078125;
inline constexpr double kHalfPi2 = 9.920935184482004842720925807952880859375e-10;
inline constexpr double kHalfPi3 = 6.1232339957367658861303296613750053e-17;
inline constexpr double kHalfPi = 1.57079632679489661923132169163975144;
inline constexpr double kPi = 3.14159265358979323846264338327950288;
inline constexpr double kSixthPi = 0.52359877559829887307710723054658381;
inline constexpr double kSqrt3 = 1.73205080756887729352744634150587237;
inline constexpr double kTanTwelfthPi = 0.26794919243112270647255365849412763;
inline constexpr double kLog2E = 1.44269504088896340735992468100189214;
inline constexpr double kLn2 = 0.69314718055994530941723212145817657;
// Adding and subtracting 1.5 × 2^52 rounds a double below 2^51 to a whole number.
inline constexpr double kRoundMagic = 6755399441055744.0;
// Below this the double reduction is exact enough; 2^26.
inline constexpr float kSinCosFastLimit = 67108864.0f;
// Below this quotient, double arithmetic gives fmod exactly; 2^22.
inline constexpr float kFmodFastLimit = 4194304.0f;

// Series coefficients, highest order first, folded by the compiler.
struct Series {
  double c[13];
};
// Each series stops where its remainder falls below about 1e-10 of the
// result, far under the half ulp (3e-8) of the float it is rounded to.
// atan u / u = Σ (−1)^k z^k / (2k + 1), z = u² <= 0.072, k = 8..0.
inline constexpr int kAtanTerms = 9;
inline constexpr Series kAtanSeries = [] {
  Series s{};
  for (int k = kAtanTerms - 1; k >= 0; --k) s.c[kAtanTerms - 1 - k] = (k % 2 == 0 ? 1.0 : -1.0) / (2 * k + 1);
  return s;
}();
// ln m / 2s = Σ z^k / (2k + 1), z = s² <= 0.03, k = 6..0.
inline constexpr int kLogTerms = 7;
inline constexpr Series kLogSeries = [] {
  Series s{};
  for (int k = kLogTerms - 1; k >= 0; --k) s.c[kLogTerms - 1 - k] = 1.0 / (2 * k + 1);
  return s;
}();
// e^f = Σ f^n / n!, |f| <= 0.347, n = 8..0.
inline constexpr int kExpTerms = 9;
inline constexpr Series kExpSeries = [] {
  Series s{};
  for (int n = kExpTerms - 1; n >= 0; --n) {
    double factorial = 1.0;
    for (int i = 2; i <= n; ++i) factorial *= i;
    s.c[kExpTerms - 1 - n] = 1.0 / factorial;
  }
  return s;
}();

// Nearest whole number, ties to even, for |v| < 2^51.
template <class D>
VORTELLE_INLINE D RoundWhole(D v) {
  return (v + kRoundMagic) - kRoundMagic;
}

// sin r and cos r for |r| <= π/4 (Taylor series to r^11 and r^12, whose
// remainders are below 1e-11), turned to the quadrant q (a whole number -2..2).
template <class L>
VORTELLE_INLINE void SinCosOfReduced(typename L::D r, typename L::D q, typename L::D& s, typename L::D& c) {
  using D = typename L::D;
  const D r2 = r * r;
  D ps = -1.0 / 39916800.0;
  ps = ps * r2 + 1.0 / 362880.0;
  ps = ps * r2 - 1.0 / 5040.0;
  ps = ps * r2 + 1.0 / 120.0;
  ps = ps * r2 - 1.0 / 6.0;
  const D sin_r = r + (r * r2) * ps;
  D pc = 1.0 / 479001600.0;
  pc = pc * r2 - 1.0 / 3628800.0;
  pc = pc * r2 + 1.0 / 40320.0;
  pc = pc * r2 - 1.0 / 720.0;
  pc = pc * r2 + 1.0 / 24.0;
  const D cos_r = (1.0 - r2 * 0.5) + (r2 * r2) * pc;
  const auto q1 = q == 1.0, qm1 = q == -1.0, q2 = L::Or(q == 2.0, q == -2.0);
  const auto swap = L::Or(q1, qm1);
  const D sn = L::Select(swap, cos_r, sin_r);
  const D cn = L::Select(swap, sin_r, cos_r);
  s = L::Select(L::Or(q2, qm1), -sn, sn);
  c = L::Select(L::Or(q2, q1), -cn, cn);
}

// sin x and cos x for |x| < 2^26, in double.
template <class L>
VORTELLE_INLINE void SinCosDouble(typename L::D x, typename L::D& s, typename L::D& c) {
  using D = typename L::D;
  const D k = RoundWhole(x * kTwoOverPi);
  const D r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  const D q = k - RoundWhole(k * 0.25) * 4.0;
  SinCosOfReduced<L>(r, q, s, c);
}

}  // namespace lane_math

template <class L>
VORTELLE_INLINE void SinCos(typename L::F x, typename L::F& sin_out, typename L::F& cos_out) {
  using D = typename L::D;
  D xd[L::kHalves], sd[L::kHalves], cd[L::kHalves];
  L::Widen(x, xd);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) lane_math::SinCosDouble<L>(xd[h], sd[h], cd[h]);
  sin_out = L::Select(x == 0.0f, x, L::Narrow(sd));  // sin ±0 = ±0
  cos_out = L::Narrow(cd);
  const auto large = L::Not(L::Abs(x) < lane_math::kSinCosFastLimit);
  if (L::Any(large)) {
    alignas(64) float xs[L::kCount], ss[L::kCount], cs[L::kCount];
    L::Store(xs, x), L::Store(ss, sin_out), L::Store(cs, cos_out);
    const uint32_t bits = L::MaskBits(large);
    for (int n = 0; n < L::kCount; ++n)
      if (bits >> n & 1) SinCosLarge(xs[n], &ss[n], &cs[n]);
    sin_out = L::Load(ss), cos_out = L::Load(cs);
  }
}

// atan2(y, x), with the C library's results for zeros, infinities and NaN.
template <class L>
VORTELLE_INLINE typename L::F Atan2(typename L::F y, typename L::F x) {
  using namespace lane_math;
  using D = typename L::D;
  using F = typename L::F;
  // ±1 with the signs of x and y, so that −0 counts as negative.
  const F x_sign = L::FromBits((L::BitsOf(x) & 0x80000000u) | 0x3F800000u);
  const F y_sign = L::FromBits((L::BitsOf(y) & 0x80000000u) | 0x3F800000u);
  D xd[L::kHalves], yd[L::kHalves], xs[L::kHalves], ys[L::kHalves], out[L::kHalves];
  L::Widen(x, xd), L::Widen(y, yd), L::Widen(x_sign, xs), L::Widen(y_sign, ys);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) {
    const D ax = L::Abs(xd[h]), ay = L::Abs(yd[h]);
    const auto steep = ay > ax;
    const D big = L::Select(steep, ay, ax), small = L::Select(steep, ax, ay);
    // atan t = π/6 + atan((t√3 − 1)/(t + √3)) brings t = small/big into
    // [0, tan(π/12)], where the series leaves less than 1e-11. Both forms
    // are one quotient of small and big.
    const auto both_infinite = L::And(ax == ay, ax == __builtin_huge_val());
    const auto far = L::Or(small > big * kTanTwelfthPi, both_infinite);
    D u = L::Select(far, small * kSqrt3 - big, small) / L::Select(far, small + big * kSqrt3, big);
    u = L::Select(big == 0.0, D(0.0), u);                  // both zero: angle 0 before the quadrant
    u = L::Select(both_infinite, D(kTanTwelfthPi), u);     // π/4 before the quadrant
    const D z = u * u;
    D p = kAtanSeries.c[0];
#pragma GCC unroll 16
    for (int k = 1; k < kAtanTerms; ++k) p = p * z + kAtanSeries.c[k];
    D a = L::Select(far, kSixthPi + u * p, u * p);
    a = L::Select(steep, kHalfPi - a, a);
    a = L::Select(xs[h] < 0.0, kPi - a, a);
    out[h] = a * ys[h];
  }
  return L::Narrow(out);
}

// x^y for x >= 0: exp2(y · log2 x) in double. Negative x gives NaN.
template <class L>
VORTELLE_INLINE typename L::F Pow(typename L::F x, typename L::F y) {
  using namespace lane_math;
  using D = typename L::D;
  using F = typename L::F;
  using I = typename L::I;
  // x = m · 2^e with m in [√½, √2); subnormals are scaled up first.
  const auto subnormal = x < 1.17549435e-38f;
  const I bits = L::BitsOf(L::Select(subnormal, x * 16777216.0f, x));
  I e = (bits >> 23) - L::Select(subnormal, I(127u + 24u), I(127u));
  I m_bits = (bits & 0x007FFFFFu) | 0x3F800000u;
  const auto above_root2 = L::GreaterSigned(m_bits, I(0x3FB504F3u));
  m_bits = L::Select(above_root2, m_bits - 0x00800000u, m_bits);
  e = L::Select(above_root2, e + 1u, e);
  D md[L::kHalves], ed[L::kHalves], yd[L::kHalves], out[L::kHalves];
  L::Widen(L::FromBits(m_bits), md), L::Widen(L::ToFloat(e), ed), L::Widen(y, yd);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) {
    // ln m = 2s(1 + s²/3 + s⁴/5 + ...), s = (m − 1)/(m + 1), |s| <= 0.172.
    const D s = (md[h] - 1.0) / (md[h] + 1.0);
    const D z = s * s;
    D lp = kLogSeries.c[0];
#pragma GCC unroll 16
    for (int k = 1; k < kLogTerms; ++k) lp = lp * z + kLogSeries.c[k];
    D power = yd[h] * (ed[h] + ((s + s) * lp) * kLog2E);
    // Beyond ±200 the float result is 0 or infinity anyway.
    power = L::Select(power < -200.0, D(-200.0), power);
    power = L::Select(power > 200.0, D(200.0), power);
    const D k = RoundWhole(power);
    const D f = (power - k) * kLn2;  // |f| <= 0.347: the series to f^11 leaves 1e-14
    D p = kExpSeries.c[0];
#pragma GCC unroll 16
    for (int n = 1; n < kExpTerms; ++n) p = p * f + kExpSeries.c[n];
    out[h] = p * L::PowerOfTwo(k);
  }
  F r = L::Narrow(out);
  const F nan = L::FromBits(0x7FC00000u), inf = L::FromBits(0x7F800000u);
  r = L::Select(x == 0.0f, L::Select(y < 0.0f, inf, F(0.0f)), r);
  r = L::Select(x == inf, L::Select(y < 0.0f, F(0.0f), inf), r);
  r = L::Select(L::Or(x < 0.0f, L::Or(x != x, y != y)), nan, r);
  r = L::Select(L::Or(y == 0.0f, x == 1.0f), F(1.0f), r);
  return r;
}

// C's fmod(x, y): x − n·y with n = trunc(x / y), exact, with the sign of x.
// (Not IEEE remainder, whose n is x / y rounded to nearest.) For |x / y| <
// 2^22 the product n·y and the difference are exact in double.
template <class L>
VORTELLE_INLINE typename L::F Fmod(typename L::F x, typename L::F y) {
  using namespace lane_math;
  using D = typename L::D;
  using F = typename L::F;
  D xd[L::kHalves], yd[L::kHalves], out[L::kHalves];
  L::Widen(x, xd), L::Widen(y, yd);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) {
    const D q = xd[h] / yd[h];
    const D t = RoundWhole(q);
    const D n = L::Select(L::Abs(t) > L::Abs(q), t - L::Select(q < 0.0, D(-1.0), D(1.0)), t);
    out[h] = L::Select(n == 0.0, xd[h], xd[h] - n * yd[h]);  // also for an infinite y
  }
  F r = L::Narrow(out);
  r = L::Select(r == 0.0f, x * 0.0f, r);  // a zero result has the sign of x
  const auto fast = L::Abs(x) < L::Abs(y) * kFmodFastLimit;
  const auto slow = L::Not(fast);
  if (L::Any(slow)) {
    alignas(64) float xs[L::kCount], ys[L::kCount], rs[L::kCount];
    L::Store(xs, x), L::Store(ys, y), L::Store(rs, r);
    const uint32_t bits = L::MaskBits(slow);
    for (int n = 0; n < L::kCount; ++n)
      if (bits >> n & 1) rs[n] = FmodLarge(xs[n], ys[n]);
    r = L::Load(rs);
  }
  return r;
}

// Fmod(x, y) for one finite, positive y known to the caller, with the
// quotient taken through a product by the double nearest 1/y instead of a
// division; the same bits as Fmod for every x.
//
// Why the truncated quotient n is still exact, for |x / y| < 2^22 (the rest
// goes to FmodLarge as in Fmod): where |x| < y, the true quotient is at most
// 1 − 2^-24 and the product below 1, so n = 0. Where |x| >= y, x and every
// multiple of y are whole multiples of ulp(y), so a quotient that is not a
// whole number lies at least ulp(y) / y >= 2^-24 from one, while the product
// is within 2^-52 relative (two roundings), under 2^-30 absolute: it has the
// same whole part. Only a whole quotient k can come out a hair below k, giving
// n = k − 1 and x − n·y = ±y exactly, which the last step takes back to ±0.
// x − n·y is exact in double (n·y has at most 46 bits, and the difference is a
// multiple of ulp(y) under 2y), so every lane ends with C's fmod.
template <class L>
VORTELLE_INLINE typename L::F FmodByConstant(typename L::F x, float y) {
  using namespace lane_math;
  using D = typename L::D;
  using F = typename L::F;
  const double inverse = 1.0 / static_cast<double>(y);
  D xd[L::kHalves], out[L::kHalves];
  L::Widen(x, xd);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) {
    const D q = xd[h] * inverse;
    const D t = RoundWhole(q);
    const D n = L::Select(L::Abs(t) > L::Abs(q), t - L::Select(q < 0.0, D(-1.0), D(1.0)), t);
    D r = L::Select(n == 0.0, xd[h], xd[h] - n * static_cast<double>(y));
    r = L::Select(L::Abs(r) < static_cast<double>(y), r, r - L::Select(r < 0.0, D(-y), D(y)));
    out[h] = r;
  }
  F r = L::Narrow(out);
  r = L::Select(r == 0.0f, x * 0.0f, r);  // a zero result has the sign of x
  const auto slow = L::Not(L::Abs(x) < y * kFmodFastLimit);
  if (L::Any(slow)) {
    alignas(64) float xs[L::kCount], rs[L::kCount];
    L::Store(xs, x), L::Store(rs, r);
    const uint32_t bits = L::MaskBits(slow);
    for (int n = 0; n < L::kCount; ++n)
      if (bits >> n & 1) rs[n] = FmodLarge(xs[n], y);
    r = L::Load(rs);
  }
  return r;
}

}  // namespace vortelle
