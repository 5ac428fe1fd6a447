// The two noises written once over a lane type (see lanes_scalar.h): the
// scalar functions of improved_noise.h and simplex_noise.h and every SIMD
// instance are these templates, so they agree bit for bit.
#pragma once

#include <bit>
#include <cstdint>

namespace vortelle {

// The gradient noise permutation as 16-bit entries, so that one 32-bit load at
// entry i reads P[i] and P[i + 1] together: one gather serves both lookups of
// each step of the hash chain. Padded past entry 511.
extern const uint16_t NoisePermutationPairs[516];

namespace noise_kernel {

// (b − a) × t + a: subtract, multiply, add.
template <class F>
F Lerp(F a, F b, F t) {
  return (b - a) * t + a;
}

// 6t^5 − 15t^4 + 10t^3 as ((t·6 − 15)·t + 10)·t·(t·t).
template <class L>
typename L::F QuinticFade(typename L::F t) {
  typename L::F poly = t * 6.0f;
  poly = poly - 15.0f;
  poly = poly * t;
  poly = poly + 10.0f;
  poly = poly * t;
  return poly * (t * t);
}

// (first + second) + third, picked by bits 3-4 of the hash and negated by bits 0-2.
template <class L>
typename L::F ImprovedGrad4(typename L::I hash, typename L::F x, typename L::F y, typename L::F z,
                            typename L::F w) {
  using I = typename L::I;
  const I h = hash & 31u;
  const I row = h >> 3;
  const auto first = L::Select(L::Equal(row, I(3u)), y, x);
  const auto second = L::Select(L::GreaterSigned(row, I(1u)), z, y);
  const auto third = L::Select(L::Equal(row, I(0u)), z, w);
  // Negation is a flip of the sign bit.
  return (L::FromBits(L::BitsOf(first) ^ ((h & 1u) << 31)) +
          L::FromBits(L::BitsOf(second) ^ ((h & 2u) << 30))) +
         L::FromBits(L::BitsOf(third) ^ ((h & 4u) << 29));
}

// Floor through a truncating conversion made only where it is defined: NaN,
// infinities and |p| >= 2^31 (all whole) keep p as their floor and take
// index 0, so their fraction is NaN or 0.
template <class L>
void ToLattice(typename L::F p, typename L::I& index, typename L::F& fraction) {
  using I = typename L::I;
  const auto fits = L::And(p >= -2147483648.0f, p < 2147483648.0f);
  I whole = L::Select(fits, L::Truncate(p), I(0u));
  const auto inexact = L::And(fits, L::ToFloat(whole) != p);
  whole = L::Select(L::And(inexact, p < 0.0f), whole - 1u, whole);
  const auto floor = L::Select(inexact, L::ToFloat(whole), p);
  index = whole & 255u;
  fraction = p - floor;
}

template <class L>
typename L::F ImprovedNoise4(typename L::F x, typename L::F y, typename L::F z, typename L::F w) {
  using F = typename L::F;
  using I = typename L::I;
  I X, Y, Z, W;
  F fx, fy, fz, fw;
  ToLattice<L>(x, X, fx), ToLattice<L>(y, Y, fy), ToLattice<L>(z, Z, fz), ToLattice<L>(w, W, fw);
  const F ux = QuinticFade<L>(fx), uy = QuinticFade<L>(fy), uz = QuinticFade<L>(fz),
          uw = QuinticFade<L>(fw);

  // Each pair holds P[n] in its low half and P[n + 1] in its high half.
  const uint16_t* P = NoisePermutationPairs;
  auto low = [](I pair) { return pair & 0xFFFFu; };
  auto high = [](I pair) { return pair >> 16; };
  const I px = L::GatherPair(P, X);
  const I pa = L::GatherPair(P, low(px) + Y), pb = L::GatherPair(P, high(px) + Y);
  const I paa = L::GatherPair(P, low(pa) + Z), pab = L::GatherPair(P, high(pa) + Z);
  const I pba = L::GatherPair(P, low(pb) + Z), pbb = L::GatherPair(P, high(pb) + Z);
  // Corner hashes for w offsets 0 (low) and 1 (high).
  const I aaa = L::GatherPair(P, low(paa) + W), aab = L::GatherPair(P, high(paa) + W);
  const I aba = L::GatherPair(P, low(pab) + W), abb = L::GatherPair(P, high(pab) + W);
  const I baa = L::GatherPair(P, low(pba) + W), bab = L::GatherPair(P, high(pba) + W);
  const I bba = L::GatherPair(P, low(pbb) + W), bbb = L::GatherPair(P, high(pbb) + W);

  // Offsets from the corners at 1 along each axis.
  const F gx = fx - 1.0f, gy = fy - 1.0f, gz = fz - 1.0f, gw = fw - 1.0f;

  // Blend along x, then y, then z, for one offset along w.
  auto blend_xyz = [&](auto pick, F ow) {
    const F e00 = Lerp(ImprovedGrad4<L>(pick(aaa), fx, fy, fz, ow),
                       ImprovedGrad4<L>(pick(baa), gx, fy, fz, ow), ux);
    const F e10 = Lerp(ImprovedGrad4<L>(pick(aba), fx, gy, fz, ow),
                       ImprovedGrad4<L>(pick(bba), gx, gy, fz, ow), ux);
    const F e01 = Lerp(ImprovedGrad4<L>(pick(aab), fx, fy, gz, ow),
                       ImprovedGrad4<L>(pick(bab), gx, fy, gz, ow), ux);
    const F e11 = Lerp(ImprovedGrad4<L>(pick(abb), fx, gy, gz, ow),
                       ImprovedGrad4<L>(pick(bbb), gx, gy, gz, ow), ux);
    return Lerp(Lerp(e00, e10, uy), Lerp(e01, e11, uy), uz);
  };
  return Lerp(blend_xyz(low, fw), blend_xyz(high, gw), uw);
}

// Truncation toward zero, minus one unless v > 0.
template <class L>
typename L::I SimplexFloor(typename L::F v) {
  const typename L::I n = L::Truncate(v);
  return L::Select(v > 0.0f, n, n - 1u);
}

inline constexpr uint32_t kSeedFactor = 198491317u;
inline constexpr uint32_t kCellFactor[4] = {374761393u, 668265263u, 2147483647u, 1274126177u};

// Gradient component of entry n along an axis: 0 on the axis n / 8; the other
// three axes, in x, y, z, w order, are −1 where bits 2, 1, 0 of n are set.
template <class L>
typename L::F GradientComponent(typename L::I row, typename L::I n, int axis) {
  using I = typename L::I;
  auto sign_of_bit = [&](int bit) { return L::FromBits(0x3F800000u | ((n >> bit) & 1u) << 31); };
  typename L::F g;
  if (axis == 0) {
    g = sign_of_bit(2);
  } else if (axis == 3) {
    g = sign_of_bit(0);
  } else {  // the zero axis before this one moves it one bit up
    g = L::Select(L::GreaterSigned(row, I(static_cast<uint32_t>(axis))), sign_of_bit(2 - axis),
                  sign_of_bit(3 - axis));
  }
  return L::Select(L::Equal(row, I(static_cast<uint32_t>(axis))), typename L::F(0.0f), g);
}

template <class L>
typename L::F SimplexNoise4(typename L::F x, typename L::F y, int32_t seed) {
  using F = typename L::F;
  using I = typename L::I;
  constexpr float kSkew = std::bit_cast<float>(0x3E9E377Au);    // (√5 − 1)/4
  constexpr float kUnskew = std::bit_cast<float>(0x3E0D8369u);  // (5 − √5)/20
  constexpr float kRadiusSquared = 0.6f;
  // The point is (x, y, 0, 1).
  const F s = ((x + y) + 1.0f) * kSkew;
  const I i = SimplexFloor<L>(x + s), j = SimplexFloor<L>(y + s), k = SimplexFloor<L>(s),
          l = SimplexFloor<L>(s + 1.0f);
  const F u = L::ToFloat(((i + j) + k) + l) * kUnskew;
  const F x0 = x - (L::ToFloat(i) - u);
  const F y0 = y - (L::ToFloat(j) - u);
  const F z0 = u - L::ToFloat(k);
  const F w0 = 1.0f - (L::ToFloat(l) - u);

  // Rank the relative coordinates; ties go to the later axis.
  const auto xy = x0 > y0, xz = x0 > z0, xw = x0 > w0, yz = y0 > z0, yw = y0 > w0, zw = z0 > w0;
  auto one = [](auto m) { return L::Select(m, I(1u), I(0u)); };
  auto one_unless = [](auto m) { return L::Select(m, I(0u), I(1u)); };
  const I rank[4] = {one(xy) + one(xz) + one(xw), one_unless(xy) + one(yz) + one(yw),
                     one_unless(xz) + one_unless(yz) + one(zw),
                     one_unless(xw) + one_unless(yw) + one_unless(zw)};
  const F relative[4] = {x0, y0, z0, w0};

  // The hash is linear in the cell indices: a corner adds its offsets' factors.
  const I base_hash = I(static_cast<uint32_t>(seed) * kSeedFactor) + L::MulLo(i, I(kCellFactor[0])) +
                      L::MulLo(j, I(kCellFactor[1])) + L::MulLo(k, I(kCellFactor[2])) +
                      L::MulLo(l, I(kCellFactor[3]));

  auto contribution = [&](const F (&c)[4], I hash) {
    const F t = kRadiusSquared - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] - c[3] * c[3];
    const F t2 = t * t;
    const F t4 = t2 * t2;
    const I n = (hash ^ (hash >> 13)) & 31u;
    const I row = n >> 3;
    const F dot = (c[2] * GradientComponent<L>(row, n, 2) + c[3] * GradientComponent<L>(row, n, 3)) +
                  (c[1] * GradientComponent<L>(row, n, 1) + c[0] * GradientComponent<L>(row, n, 0));
    return L::Select(t >= 0.0f, dot * t4, F(0.0f));  // outside the falloff, or NaN
  };
  // Corners 1..3 step along the one, two and three highest-ranked axes.
  auto corner = [&](uint32_t min_rank, float offset) {
    F c[4];
    I hash = base_hash;
    for (int a = 0; a < 4; ++a) {
      const auto step = L::GreaterSigned(rank[a], I(min_rank - 1u));
      c[a] = relative[a] - L::ToFloat(one(step)) + offset;
      hash = hash + L::Select(step, I(kCellFactor[a]), I(0u));
    }
    return contribution(c, hash);
  };
  const F n0 = contribution(relative, base_hash);
  const F n1 = corner(3, kUnskew);
  const F n2 = corner(2, kUnskew * 2.0f);
  const F n3 = corner(1, kUnskew * 3.0f);
  constexpr float kUnskew4 = kUnskew * 4.0f;
  const F c4[4] = {(x0 + kUnskew4) - 1.0f, (y0 + kUnskew4) - 1.0f, (z0 + kUnskew4) - 1.0f,
                   (w0 + kUnskew4) - 1.0f};
  const I hash4 = base_hash + (kCellFactor[0] + kCellFactor[1] + kCellFactor[2] + kCellFactor[3]);
  const F n4 = contribution(c4, hash4);
  return (((n3 + n4) + n2) + (n1 + n0)) * 27.0f;
}

}  // namespace noise_kernel
}  // namespace vortelle
