// The lane interface of lanes_scalar.h over SSE2, the x86-64 baseline: four
// floats per vector. Included only by kernel_sse2.cpp and, compiled with
// -msse4.1, by kernel_sse41.cpp, where SSE4.1's rounding, blends, 32-bit
// multiply and test take the place of their SSE2 sequences (same bits).
#pragma once

#include <emmintrin.h>
#ifdef __SSE4_1__
#include <smmintrin.h>
#endif

#include <cstdint>
#include <cstring>

// Each build of this header has its own namespace, so that no function of one
// build is taken for another's by the linker.
#ifndef VORTELLE_SSE_NAMESPACE
#define VORTELLE_SSE_NAMESPACE sse2
#endif

namespace vortelle::VORTELLE_SSE_NAMESPACE {

// Wraps SSE2 registers in small value types so that kernel templates can use plain operators. The
// implicit constructors let an operator return an intrinsic's raw result and let a plain number
// spread to every lane. Comparisons give masks that Select turns into bitwise blends, with no
// branches. Double work runs on two D halves, split off by Widen and joined again by Narrow.
struct F {
  __m128 v;
  F() = default;
  F(__m128 x) : v(x) {}
  F(float x) : v(_mm_set1_ps(x)) {}
};
struct I {
  __m128i v;
  I() = default;
  I(__m128i x) : v(x) {}
  I(uint32_t x) : v(_mm_set1_epi32(static_cast<int32_t>(x))) {}
};
// Select, And and Or work bit by bit, so a lane must be all ones or all zeros; a partly set lane
// would mix bits of both choices.
struct M {  // all ones in a true lane
  __m128i v;
};
struct D {
  __m128d v;
  D() = default;
  D(__m128d x) : v(x) {}
  D(double x) : v(_mm_set1_pd(x)) {}
};
struct DM {
  __m128d v;
};

inline F operator+(F a, F b) { return _mm_add_ps(a.v, b.v); }
inline F operator-(F a, F b) { return _mm_sub_ps(a.v, b.v); }
inline F operator*(F a, F b) { return _mm_mul_ps(a.v, b.v); }
inline F operator/(F a, F b) { return _mm_div_ps(a.v, b.v); }
inline M operator<(F a, F b) { return {_mm_castps_si128(_mm_cmplt_ps(a.v, b.v))}; }
inline M operator<=(F a, F b) { return {_mm_castps_si128(_mm_cmple_ps(a.v, b.v))}; }
inline M operator>(F a, F b) { return {_mm_castps_si128(_mm_cmpgt_ps(a.v, b.v))}; }
inline M operator>=(F a, F b) { return {_mm_castps_si128(_mm_cmpge_ps(a.v, b.v))}; }
inline M operator==(F a, F b) { return {_mm_castps_si128(_mm_cmpeq_ps(a.v, b.v))}; }
// The one float comparison here that is true when either side is NaN; the others are false then,
// as in scalar code.
inline M operator!=(F a, F b) { return {_mm_castps_si128(_mm_cmpneq_ps(a.v, b.v))}; }

inline I operator+(I a, I b) { return _mm_add_epi32(a.v, b.v); }
inline I operator-(I a, I b) { return _mm_sub_epi32(a.v, b.v); }
inline I operator&(I a, I b) { return _mm_and_si128(a.v, b.v); }
inline I operator|(I a, I b) { return _mm_or_si128(a.v, b.v); }
inline I operator^(I a, I b) { return _mm_xor_si128(a.v, b.v); }
inline I operator<<(I a, int n) { return _mm_slli_epi32(a.v, n); }
// A logical shift: zeros enter from the top even when the top bit is set, matching the scalar
// form's unsigned integer.
inline I operator>>(I a, int n) { return _mm_srli_epi32(a.v, n); }

inline D operator+(D a, D b) { return _mm_add_pd(a.v, b.v); }
inline D operator-(D a, D b) { return _mm_sub_pd(a.v, b.v); }
// Flipping the sign bit turns 0.0 into -0.0, which subtracting from zero would not.
inline D operator-(D a) { return _mm_xor_pd(a.v, _mm_set1_pd(-0.0)); }
inline D operator*(D a, D b) { return _mm_mul_pd(a.v, b.v); }
inline D operator/(D a, D b) { return _mm_div_pd(a.v, b.v); }
inline DM operator<(D a, D b) { return {_mm_cmplt_pd(a.v, b.v)}; }
inline DM operator>(D a, D b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
inline DM operator==(D a, D b) { return {_mm_cmpeq_pd(a.v, b.v)}; }

struct Lanes {
  using F = VORTELLE_SSE_NAMESPACE::F;
  using I = VORTELLE_SSE_NAMESPACE::I;
  using M = VORTELLE_SSE_NAMESPACE::M;
  using D = VORTELLE_SSE_NAMESPACE::D;
  using DM = VORTELLE_SSE_NAMESPACE::DM;
  static constexpr int kCount = 4;
  static constexpr int kHalves = 2;

#ifdef __SSE4_1__
  static F Select(M m, F a, F b) { return _mm_blendv_ps(b.v, a.v, _mm_castsi128_ps(m.v)); }
  static I Select(M m, I a, I b) { return _mm_blendv_epi8(b.v, a.v, m.v); }
  static D Select(DM m, D a, D b) { return _mm_blendv_pd(b.v, a.v, m.v); }
  // a where the sign bit of `sign` is set, b elsewhere (a blend reads only that bit).
  static F SelectBySign(I sign, F a, F b) { return _mm_blendv_ps(b.v, a.v, _mm_castsi128_ps(sign.v)); }
#else
  static F Select(M m, F a, F b) {
    const __m128 mask = _mm_castsi128_ps(m.v);
    return _mm_or_ps(_mm_and_ps(mask, a.v), _mm_andnot_ps(mask, b.v));
  }
  static I Select(M m, I a, I b) { return _mm_or_si128(_mm_and_si128(m.v, a.v), _mm_andnot_si128(m.v, b.v)); }
  static D Select(DM m, D a, D b) { return _mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v)); }
#endif
  static M And(M a, M b) { return {_mm_and_si128(a.v, b.v)}; }
  static M Or(M a, M b) { return {_mm_or_si128(a.v, b.v)}; }
  static M AndNot(M a, M b) { return {_mm_andnot_si128(b.v, a.v)}; }
  static M Not(M a) { return {_mm_xor_si128(a.v, _mm_set1_epi32(-1))}; }
  static DM And(DM a, DM b) { return {_mm_and_pd(a.v, b.v)}; }
  static DM Or(DM a, DM b) { return {_mm_or_pd(a.v, b.v)}; }
  static uint32_t MaskBits(M m) { return static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(m.v))); }
#ifdef __SSE4_1__
  static bool Any(M m) { return !_mm_testz_si128(m.v, m.v); }
#else
  static bool Any(M m) { return MaskBits(m) != 0; }
#endif

  static I BitsOf(F v) { return _mm_castps_si128(v.v); }
  static F FromBits(I v) { return _mm_castsi128_ps(v.v); }
  static F Abs(F v) { return _mm_and_ps(v.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))); }
  static D Abs(D v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v.v); }
  static F Sqrt(F v) { return _mm_sqrt_ps(v.v); }
#ifdef __SSE4_1__
  // Rounded toward −∞, exactly; ±0 and ±∞ come back as they are, NaN as NaN.
  static F Floor(F v) { return _mm_round_ps(v.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
#endif
  // cvttps2dq answers 0x80000000 (INT32_MIN) where no 32-bit integer fits.
  static I Truncate(F v) { return _mm_cvttps_epi32(v.v); }
  static F ToFloat(I v) { return _mm_cvtepi32_ps(v.v); }
  static M Equal(I a, I b) { return {_mm_cmpeq_epi32(a.v, b.v)}; }
  static M GreaterSigned(I a, I b) { return {_mm_cmpgt_epi32(a.v, b.v)}; }
#ifdef __SSE4_1__
  static I MulLo(I a, I b) { return _mm_mullo_epi32(a.v, b.v); }
#else
  // SSE2 multiplies only the even lanes to 64 bits: two passes, low halves kept.
  static I MulLo(I a, I b) {
    const __m128i even = _mm_mul_epu32(a.v, b.v);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a.v, 32), _mm_srli_epi64(b.v, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  }
#endif
  // No gather before AVX2: four loads.
  static I GatherPair(const uint16_t* table, I index) {
    alignas(16) uint32_t n[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(n), index.v);
    auto pair = [&](uint32_t i) {
      int32_t both;  // P[i] and P[i + 1] in one 32-bit load
      std::memcpy(&both, table + i, sizeof both);
      return both;
    };
    return _mm_setr_epi32(pair(n[0]), pair(n[1]), pair(n[2]), pair(n[3]));
  }

  static I Gather32(const uint32_t* table, I index) {
    alignas(16) uint32_t n[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(n), index.v);
    return _mm_setr_epi32(static_cast<int32_t>(table[n[0]]), static_cast<int32_t>(table[n[1]]),
                          static_cast<int32_t>(table[n[2]]), static_cast<int32_t>(table[n[3]]));
  }

  // table[index] and table[index + 1] of each lane: one 64-bit load per lane,
  // the pairs then split by two shuffles.
  static void Gather32Pair(const uint32_t* table, I index, I (&entries)[2]) {
    alignas(16) uint32_t n[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(n), index.v);
    auto pair = [&](__m128 into, int lane, bool high) {
      const auto* p = reinterpret_cast<const __m64*>(table + n[lane]);
      return high ? _mm_loadh_pi(into, p) : _mm_loadl_pi(into, p);
    };
    const __m128 a = pair(pair(_mm_setzero_ps(), 0, false), 1, true);
    const __m128 b = pair(pair(_mm_setzero_ps(), 2, false), 3, true);
    entries[0] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    entries[1] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }

  static void Widen(F v, D* halves) {
    halves[0] = _mm_cvtps_pd(v.v);
    // The conversion reads only the two low floats, so lanes 2 and 3 are first moved down.
    halves[1] = _mm_cvtps_pd(_mm_movehl_ps(v.v, v.v));
  }
  static F Narrow(const D* halves) { return _mm_movelh_ps(_mm_cvtpd_ps(halves[0].v), _mm_cvtpd_ps(halves[1].v)); }
  // 2^k for a whole k in [-1022, 1023]: k + 1023 moved into the exponent field.
  static D PowerOfTwo(D k) {
    // At 2^52 a double's spacing is 1, so the sum's low bits hold k + 1023 as an integer. The
    // shift then drops everything above them: k = 3 gives 1026, or 0x402, which becomes
    // 0x4020000000000000, the double 8.0.
    const __m128d biased = _mm_add_pd(k.v, _mm_set1_pd(4503599627370496.0 + 1023.0));
    return _mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(biased), 52));
  }

  static I Iota() { return _mm_setr_epi32(0, 1, 2, 3); }
  // The unaligned form, since callers step through arrays whose alignment is not checked.
  static F Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, F v) { _mm_storeu_ps(p, v.v); }
};

}  // namespace vortelle::VORTELLE_SSE_NAMESPACE
