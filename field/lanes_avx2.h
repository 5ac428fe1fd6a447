// The lane interface of lanes_scalar.h over AVX2: eight floats per vector.
// Included only by kernel_avx2.cpp, which is compiled with -mavx2 -mfma (and
// -ffp-contract=off, so no multiply-add is ever fused).
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace vortelle::avx2 {

struct F {
  __m256 v;
  F() = default;
  F(__m256 x) : v(x) {}
  F(float x) : v(_mm256_set1_ps(x)) {}
};
struct I {
  __m256i v;
  I() = default;
  I(__m256i x) : v(x) {}
  I(uint32_t x) : v(_mm256_set1_epi32(static_cast<int32_t>(x))) {}
};
struct M {  // all ones in a true lane
  __m256i v;
};
struct D {
  __m256d v;
  D() = default;
  D(__m256d x) : v(x) {}
  D(double x) : v(_mm256_set1_pd(x)) {}
};
struct DM {
  __m256d v;
};

// The cast changes no bits; it lets float and integer comparisons share one mask type.
inline M FloatMask(__m256 m) { return {_mm256_castps_si256(m)}; }
inline F operator+(F a, F b) { return _mm256_add_ps(a.v, b.v); }
inline F operator-(F a, F b) { return _mm256_sub_ps(a.v, b.v); }
inline F operator*(F a, F b) { return _mm256_mul_ps(a.v, b.v); }
inline F operator/(F a, F b) { return _mm256_div_ps(a.v, b.v); }
inline M operator<(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)); }
inline M operator<=(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)); }
inline M operator>(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)); }
inline M operator>=(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)); }
inline M operator==(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)); }
// Unordered, unlike the other comparisons: x != x is true exactly in the NaN lanes, which Pow
// relies on.
inline M operator!=(F a, F b) { return FloatMask(_mm256_cmp_ps(a.v, b.v, _CMP_NEQ_UQ)); }

inline I operator+(I a, I b) { return _mm256_add_epi32(a.v, b.v); }
inline I operator-(I a, I b) { return _mm256_sub_epi32(a.v, b.v); }
inline I operator&(I a, I b) { return _mm256_and_si256(a.v, b.v); }
inline I operator|(I a, I b) { return _mm256_or_si256(a.v, b.v); }
inline I operator^(I a, I b) { return _mm256_xor_si256(a.v, b.v); }
inline I operator<<(I a, int n) { return _mm256_slli_epi32(a.v, n); }
// Zeros are shifted in even for a negative lane: 0x80000000 >> 31 gives 1, not −1.
inline I operator>>(I a, int n) { return _mm256_srli_epi32(a.v, n); }

inline D operator+(D a, D b) { return _mm256_add_pd(a.v, b.v); }
inline D operator-(D a, D b) { return _mm256_sub_pd(a.v, b.v); }
// Flipping the sign bit turns 0.0 into −0.0, which 0.0 − a would not.
inline D operator-(D a) { return _mm256_xor_pd(a.v, _mm256_set1_pd(-0.0)); }
inline D operator*(D a, D b) { return _mm256_mul_pd(a.v, b.v); }
inline D operator/(D a, D b) { return _mm256_div_pd(a.v, b.v); }
inline DM operator<(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
inline DM operator>(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GT_OQ)}; }
inline DM operator==(D a, D b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }

struct Lanes {
  using F = avx2::F;
  using I = avx2::I;
  using M = avx2::M;
  using D = avx2::D;
  using DM = avx2::DM;
  static constexpr int kCount = 8;
  static constexpr int kHalves = 2;

  // The blend takes its second operand where the mask is set, hence b before a.
  static F Select(M m, F a, F b) { return _mm256_blendv_ps(b.v, a.v, _mm256_castsi256_ps(m.v)); }
  // This blends byte by byte, so each mask lane must be all ones or all zeros.
  static I Select(M m, I a, I b) { return _mm256_blendv_epi8(b.v, a.v, m.v); }
  static D Select(DM m, D a, D b) { return _mm256_blendv_pd(b.v, a.v, m.v); }
  static M And(M a, M b) { return {_mm256_and_si256(a.v, b.v)}; }
  static M Or(M a, M b) { return {_mm256_or_si256(a.v, b.v)}; }
  // a and not b: the intrinsic complements its first operand, so the two are swapped.
  static M AndNot(M a, M b) { return {_mm256_andnot_si256(b.v, a.v)}; }
  static M Not(M a) { return {_mm256_xor_si256(a.v, _mm256_set1_epi32(-1))}; }
  static DM And(DM a, DM b) { return {_mm256_and_pd(a.v, b.v)}; }
  static DM Or(DM a, DM b) { return {_mm256_or_pd(a.v, b.v)}; }
  // Bit n stands for lane n: lanes 0 and 3 true give 9.
  static uint32_t MaskBits(M m) { return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(m.v))); }
  static bool Any(M m) { return !_mm256_testz_si256(m.v, m.v); }

  static I BitsOf(F v) { return _mm256_castps_si256(v.v); }
  static F FromBits(I v) { return _mm256_castsi256_ps(v.v); }
  static F Abs(F v) { return _mm256_and_ps(v.v, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))); }
  static D Abs(D v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v.v); }
  static F Sqrt(F v) { return _mm256_sqrt_ps(v.v); }
  // vcvttps2dq answers 0x80000000 (INT32_MIN) where no 32-bit integer fits.
  static I Truncate(F v) { return _mm256_cvttps_epi32(v.v); }
  // Lanes are read as signed, so a wrapped difference works: in Pow, x = 0.5 gives 126 − 127 =
  // 0xFFFFFFFF, converted to −1.0.
  static F ToFloat(I v) { return _mm256_cvtepi32_ps(v.v); }
  static M Equal(I a, I b) { return {_mm256_cmpeq_epi32(a.v, b.v)}; }
  static M GreaterSigned(I a, I b) { return {_mm256_cmpgt_epi32(a.v, b.v)}; }
  static I MulLo(I a, I b) { return _mm256_mullo_epi32(a.v, b.v); }
  // One 32-bit load at 16-bit entry i: P[i] and P[i + 1].
  static I GatherPair(const uint16_t* table, I index) {
    // Scale 2 counts in 16-bit entries, with P[i] in the low half of the lane. The index is not
    // wrapped, so entry i + 1 must be readable too.
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index.v, 2);
  }

  static I Gather32(const uint32_t* table, I index) {
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), index.v, 4);
  }

  // table[index & 7] in each lane: one in-register permute (32-byte aligned table).
  static F Lookup8(const float* table, I index) {
    return _mm256_permutevar8x32_ps(_mm256_load_ps(table), index.v);
  }
  // a where the sign bit of `sign` is set, b elsewhere (a blend reads only that bit).
  static F SelectBySign(I sign, F a, F b) { return _mm256_blendv_ps(b.v, a.v, _mm256_castsi256_ps(sign.v)); }

  // Lanes 0-3 go to halves[0] and 4-7 to halves[1], exactly; Narrow depends on the same order.
  static void Widen(F v, D* halves) {
    halves[0] = _mm256_cvtps_pd(_mm256_castps256_ps128(v.v));
    halves[1] = _mm256_cvtps_pd(_mm256_extractf128_ps(v.v, 1));
  }
  static F Narrow(const D* halves) {
    // The widening cast leaves the upper half undefined until the insert fills it.
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(halves[0].v)),
                                _mm256_cvtpd_ps(halves[1].v), 1);
  }
  // 2^k for a whole k in [-1022, 1023]: k + 1023 moved into the exponent field.
  static D PowerOfTwo(D k) {
    // Near 2^52 a double's spacing is 1, so the sum's low bits hold k + 1023 as an integer. For k
    // = 3 that is 1026, and the shift by 52 drops the bits above and leaves 0x4020000000000000,
    // which is 8.0.
    const __m256d biased = _mm256_add_pd(k.v, _mm256_set1_pd(4503599627370496.0 + 1023.0));
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(biased), 52));
  }

  // Clears the upper register halves, which avoids slow transitions into SSE code built without
  // AVX.
  static void ZeroUpper() { _mm256_zeroupper(); }
  static I Iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
  static F Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, F v) { _mm256_storeu_ps(p, v.v); }
};

}  // namespace vortelle::avx2
