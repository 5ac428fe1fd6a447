// The two noises written once over a lane type (see lanes_scalar.h): the
// scalar functions of improved_noise.h and simplex_noise.h and every SIMD
// instance are these templates, so they agree bit for bit.
#pragma once

#include <bit>
#include <cstdint>

#include "field/force_inline.h"
#include "field/noise_permutation.h"
#include "field/phase_gradient_terms.h"
#include "field/phase_hash_tables.h"

namespace vortelle {

namespace noise_kernel {

// (b − a) × t + a: subtract, multiply, add.
template <class F>
VORTELLE_INLINE F Lerp(F a, F b, F t) {
  return (b - a) * t + a;
}

// 6t^5 − 15t^4 + 10t^3 as ((t·6 − 15)·t + 10)·t·(t·t).
template <class L>
VORTELLE_INLINE typename L::F QuinticFade(typename L::F t) {
  typename L::F poly = t * 6.0f;
  poly = poly - 15.0f;
  poly = poly * t;
  poly = poly + 10.0f;
  poly = poly * t;
  return poly * (t * t);
}

// The gradient is (first + second) + third, picked by bits 3-4 of the hash
// (its row) and negated by bits 0-2 (a negation is a flip of the sign bit).
// Higher bits are ignored. These are first + second ...
template <class L>
VORTELLE_INLINE typename L::F GradFirstTerms(typename L::I hash, typename L::F x, typename L::F y,
                                             typename L::F z) {
  using I = typename L::I;
  typename L::F first, second;
  if constexpr (requires { L::SelectBySign(hash, x, y); }) {
    // A select by sign bits alone: bit 4 (rows 2, 3) and bits 3-4 (row 3)
    // shifted up, no compares.
    const I bit4 = hash << 27;
    first = L::SelectBySign(bit4 & (hash << 28), y, x);
    second = L::SelectBySign(bit4, z, y);
  } else {
    first = L::Select(L::Equal(hash & 24u, I(24u)), y, x);  // row 3 starts at y
    second = L::Select(L::Equal(hash & 16u, I(0u)), y, z);  // rows 0, 1 have y second
  }
  return L::FromBits(L::BitsOf(first) ^ (hash << 31)) +
         L::FromBits(L::BitsOf(second) ^ ((hash << 30) & I(0x80000000u)));
}

// ... and this is third: z in row 0, w in the others, negated by bit 2.
template <class L>
VORTELLE_INLINE typename L::F GradThirdTerm(typename L::I hash, typename L::F z, typename L::F w) {
  using I = typename L::I;
  const auto third = L::Select(L::Equal(hash & 24u, I(0u)), z, w);
  return L::FromBits(L::BitsOf(third) ^ ((hash << 29) & I(0x80000000u)));
}

template <class L>
VORTELLE_INLINE typename L::F ImprovedGrad4(typename L::I hash, typename L::F x, typename L::F y, typename L::F z,
                            typename L::F w) {
  return GradFirstTerms<L>(hash, x, y, z) + GradThirdTerm<L>(hash, z, w);
}

// One coordinate on the lattice: its cell index modulo 256, its fraction in
// the cell, the fraction's fade weight and its offset from the far corner.
template <class L>
struct LatticeAxis {
  typename L::I index;
  typename L::F fraction, fade, far;
};

// The floor of p, by the CPU's rounding where the lanes have it; otherwise
// through a truncating conversion made only where it is defined: NaN,
// infinities and |p| >= 2^31 (all whole) keep p as their floor and take
// index 0, so their fraction is NaN or 0. Both give the same bits: a rounded
// floor is exact and keeps −0, ±∞ and every |p| >= 2^23 as they are (NaN
// stays NaN), and its truncation answers 0x80000000, whose index is 0,
// exactly where the conversion was not made (and at −2^31, made or not).
template <class L>
VORTELLE_INLINE LatticeAxis<L> ToLattice(typename L::F p) {
  using I = typename L::I;
  typename L::F floor;
  I whole;
  if constexpr (requires { L::Floor(p); }) {
    floor = L::Floor(p);
    whole = L::Truncate(floor);
  } else {
    const auto fits = L::And(p >= -2147483648.0f, p < 2147483648.0f);
    whole = L::Select(fits, L::Truncate(p), I(0u));
    const auto inexact = L::And(fits, L::ToFloat(whole) != p);
    whole = L::Select(L::And(inexact, p < 0.0f), whole - 1u, whole);
    floor = L::Select(inexact, L::ToFloat(whole), p);
  }
  const typename L::F fraction = p - floor;
  return {whole & 255u, fraction, QuinticFade<L>(fraction), fraction - 1.0f};
}

// The hashes of the 16 corners of a cell, [i][j][k][l] for the offsets along
// x, y, z, w; only their low five bits count.
template <class L>
struct CornerHashes {
  typename L::I h[2][2][2][2];
};

// fn(0, 0), fn(0, 1), fn(1, 0), fn(1, 1), for the corners of a cell: written
// out where an operation covers 16 lanes or more (AVX2 and AVX-512, two
// vectors at a time), so that the 16 corners' hashes and gradients stay in
// registers instead of arrays on the stack; a loop with SSE2's 8 lanes, where
// writing them out spills more and is slower.
template <class L, class Fn>
VORTELLE_INLINE void ForEachCornerPair(Fn fn) {
  if constexpr (L::kCount >= 16) {
    fn(0, 0), fn(0, 1), fn(1, 0), fn(1, 1);
  } else {
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b) fn(a, b);
  }
}

// Each pair holds P[n] in its low half and P[n + 1] in its high half.
template <class L>
VORTELLE_INLINE typename L::I Low(typename L::I pair) {
  return pair & 0xFFFFu;
}
template <class L>
VORTELLE_INLINE typename L::I High(typename L::I pair) {
  return pair >> 16;
}

// The whole hash chain: P[P[P[P[X + i] + Y + j] + Z + k] + W + l].
template <class L>
VORTELLE_INLINE CornerHashes<L> HashChain(typename L::I X, typename L::I Y, typename L::I Z, typename L::I W) {
  using I = typename L::I;
  const uint16_t* P = kNoisePermutationTables.pairs;
  const I px = L::GatherPair(P, X);
  const I pa = L::GatherPair(P, Low<L>(px) + Y), pb = L::GatherPair(P, High<L>(px) + Y);
  const I p_ij[2][2] = {{Low<L>(pa), High<L>(pa)}, {Low<L>(pb), High<L>(pb)}};
  CornerHashes<L> c;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const I pz = L::GatherPair(P, p_ij[i][j] + Z);
      for (int k = 0; k < 2; ++k) {
        const I pw = L::GatherPair(P, (k == 0 ? Low<L>(pz) : High<L>(pz)) + W);
        c.h[i][j][k][0] = pw;  // the gradient reads only the low bits
        c.h[i][j][k][1] = High<L>(pw);
      }
    }
  return c;
}

// The same hashes when z and w are the same in every lane: the last two
// steps come from per-frame tables, by the P-value u = P[P[X + i] + Y + j]
// (byte lookups), or the last three by P[X + i] + Y + j (32-bit loads).
template <class L>
VORTELLE_INLINE CornerHashes<L> HashChainWithPhaseTables(typename L::I X, typename L::I Y,
                                                         const PhaseHashTables& tables) {
  using I = typename L::I;
  const uint16_t* P = kNoisePermutationTables.pairs;
  const I px = L::GatherPair(P, X);
  CornerHashes<L> c;
  if constexpr (requires { L::LookupBytes(tables.byOffset[0], px); }) {
    const I pa = L::GatherPair(P, Low<L>(px) + Y), pb = L::GatherPair(P, High<L>(px) + Y);
    // Bytes 0..3: u for (i, j) = (0, 0), (1, 0), (0, 1), (1, 1); one byte
    // lookup per (k, l) then gives all four corners.
    const I packed = pa | (pb << 8);
    ForEachCornerPair<L>([&](int k, int l) VORTELLE_INLINE_LAMBDA {
      const I v = L::LookupBytes(tables.byOffset[2 * k + l], packed);
      c.h[0][0][k][l] = v;
      c.h[1][0][k][l] = v >> 8;
      c.h[0][1][k][l] = v >> 16;
      c.h[1][1][k][l] = v >> 24;
    });
  } else {
    // One 32-bit load per (i, j), at P[X + i] + Y + j, gives the four (k, l)
    // in its bytes; lanes that load both j of an i at once (entries n and
    // n + 1) do.
    const I cell[2] = {Low<L>(px) + Y, High<L>(px) + Y};
    auto split = [&](int i, int j, I v) VORTELLE_INLINE_LAMBDA {
      c.h[i][j][0][0] = v;
      c.h[i][j][0][1] = v >> 8;
      c.h[i][j][1][0] = v >> 16;
      c.h[i][j][1][1] = v >> 24;
    };
    if constexpr (requires(I (&v)[2]) { L::Gather32Pair(tables.byCell, cell[0], v); }) {
      auto both = [&](int i) VORTELLE_INLINE_LAMBDA {
        I v[2];
        L::Gather32Pair(tables.byCell, cell[i], v);
        split(i, 0, v[0]), split(i, 1, v[1]);
      };
      both(0), both(1);
    } else {
      ForEachCornerPair<L>([&](int i, int j) VORTELLE_INLINE_LAMBDA {
        split(i, j, L::Gather32(tables.byCell, cell[i] + static_cast<uint32_t>(j)));
      });
    }
  }
  return c;
}

// Blends the corner gradients along x, then y, then z, then w; third(hash,
// k, l) is the gradient's third term at offsets k, l along z and w.
template <class L, class Third>
VORTELLE_INLINE typename L::F BlendCorners(const CornerHashes<L>& c, const LatticeAxis<L>& ax,
                                           const LatticeAxis<L>& ay, const LatticeAxis<L>& az,
                                           const LatticeAxis<L>& aw, Third third) {
  using F = typename L::F;
  const F ox[2] = {ax.fraction, ax.far}, oy[2] = {ay.fraction, ay.far}, oz[2] = {az.fraction, az.far};
  auto grad = [&](int i, int j, int k, int l) VORTELLE_INLINE_LAMBDA {
    const typename L::I hash = c.h[i][j][k][l];
    return GradFirstTerms<L>(hash, ox[i], oy[j], oz[k]) + third(hash, k, l);
  };
  F ey[2][2];  // [k][l]: blended along x and y
  ForEachCornerPair<L>([&](int k, int l) VORTELLE_INLINE_LAMBDA {
    const F ex0 = Lerp(grad(0, 0, k, l), grad(1, 0, k, l), ax.fade);
    const F ex1 = Lerp(grad(0, 1, k, l), grad(1, 1, k, l), ax.fade);
    ey[k][l] = Lerp(ex0, ex1, ay.fade);
  });
  return Lerp(Lerp(ey[0][0], ey[1][0], az.fade), Lerp(ey[0][1], ey[1][1], az.fade), aw.fade);
}

template <class L>
VORTELLE_INLINE typename L::F BlendCorners(const CornerHashes<L>& c, const LatticeAxis<L>& ax,
                                           const LatticeAxis<L>& ay, const LatticeAxis<L>& az,
                                           const LatticeAxis<L>& aw) {
  const typename L::F oz[2] = {az.fraction, az.far}, ow[2] = {aw.fraction, aw.far};
  return BlendCorners<L>(c, ax, ay, az, aw, [&](typename L::I hash, int k, int l) VORTELLE_INLINE_LAMBDA {
    return GradThirdTerm<L>(hash, oz[k], ow[l]);
  });
}

// The same blend when z and w are the frame's phase in every lane: lanes that
// permute a 32-entry table read the third term from the frame's table, by
// the hash's low five bits; lanes that permute an 8-entry one, by its bits 2-4.
template <class L>
VORTELLE_INLINE typename L::F BlendCornersWithPhaseTerms(const CornerHashes<L>& c, const LatticeAxis<L>& ax,
                                                         const LatticeAxis<L>& ay, const LatticeAxis<L>& az,
                                                         const LatticeAxis<L>& aw, const PhaseGradientTerms& terms) {
  if constexpr (requires { L::Lookup32(terms.third[0][0], c.h[0][0][0][0]); }) {
    return BlendCorners<L>(c, ax, ay, az, aw, [&](typename L::I hash, int k, int l) VORTELLE_INLINE_LAMBDA {
      return L::Lookup32(terms.third[k][l], hash);
    });
  } else if constexpr (requires { L::Lookup8(terms.byRowAndSign[0][0], c.h[0][0][0][0]); }) {
    return BlendCorners<L>(c, ax, ay, az, aw, [&](typename L::I hash, int k, int l) VORTELLE_INLINE_LAMBDA {
      return L::Lookup8(terms.byRowAndSign[k][l], hash >> 2);
    });
  } else {
    return BlendCorners<L>(c, ax, ay, az, aw);
  }
}

// The noise at four coordinates already on the lattice.
template <class L>
VORTELLE_INLINE typename L::F ImprovedNoise4(const LatticeAxis<L>& ax, const LatticeAxis<L>& ay,
                                             const LatticeAxis<L>& az, const LatticeAxis<L>& aw) {
  return BlendCorners<L>(HashChain<L>(ax.index, ay.index, az.index, aw.index), ax, ay, az, aw);
}

template <class L>
VORTELLE_INLINE typename L::F ImprovedNoise4(typename L::F x, typename L::F y, typename L::F z, typename L::F w) {
  return ImprovedNoise4<L>(ToLattice<L>(x), ToLattice<L>(y), ToLattice<L>(z), ToLattice<L>(w));
}

// Truncation toward zero, minus one unless v > 0.
template <class L>
VORTELLE_INLINE typename L::I SimplexFloor(typename L::F v) {
  const typename L::I n = L::Truncate(v);
  return L::Select(v > 0.0f, n, n - 1u);
}

inline constexpr uint32_t kSeedFactor = 198491317u;
inline constexpr uint32_t kCellFactor[4] = {374761393u, 668265263u, 2147483647u, 1274126177u};

// The simplex gradients by component: entry n is zero at component n / 8;
// the other three, in x, y, z, w order, are −1 where bits 2, 1, 0 of n are set.
struct GradientColumns {
  float axis[4][32];
};
inline constexpr GradientColumns kSimplexGradientColumns = [] {
  GradientColumns table{};
  for (int n = 0; n < 32; ++n) {
    int bit = 2;
    for (int axis = 0; axis < 4; ++axis) {
      if (axis == n / 8) continue;
      table.axis[axis][n] = (n >> bit & 1) ? -1.0f : 1.0f;
      --bit;
    }
  }
  return table;
}();

// Component of gradient n along an axis. Lanes that can permute a 32-entry
// table read it; the others work it out from the bits of n.
template <class L>
VORTELLE_INLINE typename L::F GradientComponent(typename L::I n, int axis) {
  using I = typename L::I;
  if constexpr (requires { L::Lookup32(kSimplexGradientColumns.axis[0], n); }) {
    return L::Lookup32(kSimplexGradientColumns.axis[axis], n);
  } else {
    const I row = n >> 3;
    auto sign_of_bit = [&](int bit) VORTELLE_INLINE_LAMBDA { return L::FromBits(0x3F800000u | ((n >> bit) & 1u) << 31); };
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
}

template <class L>
VORTELLE_INLINE typename L::F SimplexNoise4(typename L::F x, typename L::F y, int32_t seed) {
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
  auto one = [](auto m) VORTELLE_INLINE_LAMBDA { return L::Select(m, I(1u), I(0u)); };
  auto one_unless = [](auto m) VORTELLE_INLINE_LAMBDA { return L::Select(m, I(0u), I(1u)); };
  const I rank[4] = {one(xy) + one(xz) + one(xw), one_unless(xy) + one(yz) + one(yw),
                     one_unless(xz) + one_unless(yz) + one(zw),
                     one_unless(xw) + one_unless(yw) + one_unless(zw)};
  const F relative[4] = {x0, y0, z0, w0};

  // The hash is linear in the cell indices: a corner adds its offsets' factors.
  const I base_hash = I(static_cast<uint32_t>(seed) * kSeedFactor) + L::MulLo(i, I(kCellFactor[0])) +
                      L::MulLo(j, I(kCellFactor[1])) + L::MulLo(k, I(kCellFactor[2])) +
                      L::MulLo(l, I(kCellFactor[3]));

  auto contribution = [&](const F (&c)[4], I hash) VORTELLE_INLINE_LAMBDA {
    const F t = kRadiusSquared - c[0] * c[0] - c[1] * c[1] - c[2] * c[2] - c[3] * c[3];
    const F t2 = t * t;
    const F t4 = t2 * t2;
    const I n = (hash ^ (hash >> 13)) & 31u;
    const F dot = (c[2] * GradientComponent<L>(n, 2) + c[3] * GradientComponent<L>(n, 3)) +
                  (c[1] * GradientComponent<L>(n, 1) + c[0] * GradientComponent<L>(n, 0));
    return L::Select(t >= 0.0f, dot * t4, F(0.0f));  // outside the falloff, or NaN
  };
  // Corners 1..3 step along the one, two and three highest-ranked axes.
  auto corner = [&](uint32_t min_rank, float offset) VORTELLE_INLINE_LAMBDA {
    F c[4];
    I hash = base_hash;
    for (int a = 0; a < 4; ++a) {
      const auto step = L::GreaterSigned(rank[a], I(min_rank - 1u));
      c[a] = relative[a] - L::Select(step, F(1.0f), F(0.0f)) + offset;  // the offset as a float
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
