// The lane interface of lanes_scalar.h over AVX-512 (F, DQ, BW, VL): sixteen
// floats per vector, masks in mask registers. Included only by
// kernel_avx512.cpp and kernel_avx512vbmi.cpp, compiled with those target flags
// and -ffp-contract=off.
#pragma once

// The intrinsics are the compiler's, or those of the header that
// VORTELLE_AVX512_INTRINSICS names: the tests build these units a second time
// over emulated intrinsics, with AVX2 code generation, to check their bits on
// machines without AVX-512.
#ifdef VORTELLE_AVX512_INTRINSICS
#include VORTELLE_AVX512_INTRINSICS
#else
#include <immintrin.h>
#endif

#include <cstdint>

#include "field/noise_permutation.h"

// Each build of this header has its own namespace (the VBMI unit's, the
// tests' emulated ones), so that no function of one build is taken for
// another's by the linker.
#ifndef VORTELLE_AVX512_NAMESPACE
#define VORTELLE_AVX512_NAMESPACE avx512
#endif

// The byte permutes: where the compiler targets VBMI, or where
// VORTELLE_AVX512_VBMI asks for them (the emulated VBMI build, which has no
// VBMI flag).
#if defined(__AVX512VBMI__) && !defined(VORTELLE_AVX512_VBMI)
#define VORTELLE_AVX512_VBMI
#endif

namespace vortelle::VORTELLE_AVX512_NAMESPACE {

struct F {
  __m512 v;
  F() = default;
  F(__m512 x) : v(x) {}
  F(float x) : v(_mm512_set1_ps(x)) {}
};
struct I {
  __m512i v;
  I() = default;
  I(__m512i x) : v(x) {}
  I(uint32_t x) : v(_mm512_set1_epi32(static_cast<int32_t>(x))) {}
};
struct M {
  __mmask16 v;
};
struct D {
  __m512d v;
  D() = default;
  D(__m512d x) : v(x) {}
  D(double x) : v(_mm512_set1_pd(x)) {}
};
struct DM {
  __mmask8 v;
};

inline F operator+(F a, F b) { return _mm512_add_ps(a.v, b.v); }
inline F operator-(F a, F b) { return _mm512_sub_ps(a.v, b.v); }
inline F operator*(F a, F b) { return _mm512_mul_ps(a.v, b.v); }
inline F operator/(F a, F b) { return _mm512_div_ps(a.v, b.v); }
inline M operator<(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline M operator<=(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)}; }
inline M operator>(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline M operator>=(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ)}; }
inline M operator==(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_EQ_OQ)}; }
inline M operator!=(F a, F b) { return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_NEQ_UQ)}; }

inline I operator+(I a, I b) { return _mm512_add_epi32(a.v, b.v); }
inline I operator-(I a, I b) { return _mm512_sub_epi32(a.v, b.v); }
inline I operator&(I a, I b) { return _mm512_and_si512(a.v, b.v); }
inline I operator|(I a, I b) { return _mm512_or_si512(a.v, b.v); }
inline I operator^(I a, I b) { return _mm512_xor_si512(a.v, b.v); }
inline I operator<<(I a, int n) { return _mm512_slli_epi32(a.v, static_cast<unsigned>(n)); }
inline I operator>>(I a, int n) { return _mm512_srli_epi32(a.v, static_cast<unsigned>(n)); }

inline D operator+(D a, D b) { return _mm512_add_pd(a.v, b.v); }
inline D operator-(D a, D b) { return _mm512_sub_pd(a.v, b.v); }
inline D operator-(D a) { return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a.v), _mm512_set1_epi64(INT64_MIN))); }
inline D operator*(D a, D b) { return _mm512_mul_pd(a.v, b.v); }
inline D operator/(D a, D b) { return _mm512_div_pd(a.v, b.v); }
inline DM operator<(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
inline DM operator>(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GT_OQ)}; }
inline DM operator==(D a, D b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }

struct Lanes {
  using F = VORTELLE_AVX512_NAMESPACE::F;
  using I = VORTELLE_AVX512_NAMESPACE::I;
  using M = VORTELLE_AVX512_NAMESPACE::M;
  using D = VORTELLE_AVX512_NAMESPACE::D;
  using DM = VORTELLE_AVX512_NAMESPACE::DM;
  static constexpr int kCount = 16;
  static constexpr int kHalves = 2;

  static F Select(M m, F a, F b) { return _mm512_mask_blend_ps(m.v, b.v, a.v); }
  static I Select(M m, I a, I b) { return _mm512_mask_blend_epi32(m.v, b.v, a.v); }
  static D Select(DM m, D a, D b) { return _mm512_mask_blend_pd(m.v, b.v, a.v); }
  static M And(M a, M b) { return {static_cast<__mmask16>(a.v & b.v)}; }
  static M Or(M a, M b) { return {static_cast<__mmask16>(a.v | b.v)}; }
  static M AndNot(M a, M b) { return {static_cast<__mmask16>(a.v & ~b.v)}; }
  static M Not(M a) { return {static_cast<__mmask16>(~a.v)}; }
  static DM And(DM a, DM b) { return {static_cast<__mmask8>(a.v & b.v)}; }
  static DM Or(DM a, DM b) { return {static_cast<__mmask8>(a.v | b.v)}; }
  static uint32_t MaskBits(M m) { return m.v; }
  static bool Any(M m) { return m.v != 0; }

  static I BitsOf(F v) { return _mm512_castps_si512(v.v); }
  static F FromBits(I v) { return _mm512_castsi512_ps(v.v); }
  static F Abs(F v) { return _mm512_abs_ps(v.v); }
  static D Abs(D v) { return _mm512_abs_pd(v.v); }
  static F Sqrt(F v) { return _mm512_sqrt_ps(v.v); }
  // Rounded toward −∞, exactly; ±0 and ±∞ come back as they are, NaN as NaN.
  static F Floor(F v) { return _mm512_roundscale_ps(v.v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  // vcvttps2dq answers 0x80000000 (INT32_MIN) where no 32-bit integer fits.
  static I Truncate(F v) { return _mm512_cvttps_epi32(v.v); }
  static F ToFloat(I v) { return _mm512_cvtepi32_ps(v.v); }
  static M Equal(I a, I b) { return {_mm512_cmpeq_epi32_mask(a.v, b.v)}; }
  static M GreaterSigned(I a, I b) { return {_mm512_cmpgt_epi32_mask(a.v, b.v)}; }
  static I MulLo(I a, I b) { return _mm512_mullo_epi32(a.v, b.v); }
#ifdef VORTELLE_AVX512_VBMI
  // Byte i of each lane replaced by table[byte i]: two two-register byte
  // permutes (entries 0-127 and 128-255) and a blend on the index's top bit.
  static I LookupBytes(const uint8_t* table, I bytes) {
    const __m512i low = _mm512_permutex2var_epi8(_mm512_loadu_si512(table), bytes.v, _mm512_loadu_si512(table + 64));
    const __m512i high =
        _mm512_permutex2var_epi8(_mm512_loadu_si512(table + 128), bytes.v, _mm512_loadu_si512(table + 192));
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes.v), low, high);
  }
  // The noise permutation's 256 distinct entries, looked up by bytes 0 and
  // 2 of each lane: P[i] and P[i + 1] (both modulo 256), no memory access.
  static I GatherPair(const uint16_t*, I index) {
    const __m512i next = _mm512_slli_epi32(_mm512_add_epi32(index.v, _mm512_set1_epi32(1)), 16);
    const I bytes = _mm512_ternarylogic_epi32(index.v, next, _mm512_set1_epi32(static_cast<int32_t>(0xFFFF0000u)),
                                              0xD8);  // high halves from next, low from index
    return _mm512_and_si512(LookupBytes(kNoisePermutation256, bytes).v, _mm512_set1_epi32(0x00FF00FF));
  }
#else
  // P[i] and P[i + 1] (both modulo 256) from the table's first 256 16-bit
  // entries in eight registers: i in each lane's low word and i + 1 in its
  // high word, each looked up by four two-register word permutes (64 entries
  // each) and blends on the word's bits 6 and 7; no gather.
  static I GatherPair(const uint16_t* table, I index) {
    const __m512i next = _mm512_slli_epi32(_mm512_add_epi32(index.v, _mm512_set1_epi32(1)), 16);
    const __m512i words = _mm512_ternarylogic_epi32(index.v, next, _mm512_set1_epi32(static_cast<int32_t>(0xFFFF0000u)),
                                                    0xD8);  // high halves from next, low from index
    const __m512i low = _mm512_permutex2var_epi16(_mm512_loadu_si512(table), words, _mm512_loadu_si512(table + 32));
    const __m512i high =
        _mm512_permutex2var_epi16(_mm512_loadu_si512(table + 64), words, _mm512_loadu_si512(table + 96));
    const __m512i low2 = _mm512_permutex2var_epi16(_mm512_loadu_si512(table + 128), words, _mm512_loadu_si512(table + 160));
    const __m512i high2 =
        _mm512_permutex2var_epi16(_mm512_loadu_si512(table + 192), words, _mm512_loadu_si512(table + 224));
    const __mmask32 bit6 = _mm512_test_epi16_mask(words, _mm512_set1_epi16(64));
    const __mmask32 bit7 = _mm512_test_epi16_mask(words, _mm512_set1_epi16(128));
    return _mm512_mask_blend_epi16(bit7, _mm512_mask_blend_epi16(bit6, low, high),
                                   _mm512_mask_blend_epi16(bit6, low2, high2));
  }
#endif
  static I Gather32(const uint32_t* table, I index) { return _mm512_i32gather_epi32(index.v, table, 4); }

  // Entry (index & 31) of a 32-float table, across two registers.
  static F Lookup32(const float* table, I index) {
    return _mm512_permutex2var_ps(_mm512_loadu_ps(table), index.v, _mm512_loadu_ps(table + 16));
  }

  static void Widen(F v, D* halves) {
    halves[0] = _mm512_cvtps_pd(_mm512_castps512_ps256(v.v));
    halves[1] = _mm512_cvtps_pd(_mm512_extractf32x8_ps(v.v, 1));
  }
  static F Narrow(const D* halves) {
    return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(halves[0].v)),
                              _mm512_cvtpd_ps(halves[1].v), 1);
  }
  // 2^k for a whole k in [-1022, 1023]: k + 1023 moved into the exponent field.
  static D PowerOfTwo(D k) {
    const __m512d biased = _mm512_add_pd(k.v, _mm512_set1_pd(4503599627370496.0 + 1023.0));
    return _mm512_castsi512_pd(_mm512_slli_epi64(_mm512_castpd_si512(biased), 52));
  }

  static void ZeroUpper() { _mm256_zeroupper(); }
  static I Iota() { return _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
  static F Load(const float* p) { return _mm512_loadu_ps(p); }
  static void Store(float* p, F v) { _mm512_storeu_ps(p, v.v); }
};

}  // namespace vortelle::VORTELLE_AVX512_NAMESPACE
