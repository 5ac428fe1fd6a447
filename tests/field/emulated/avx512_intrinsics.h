// The AVX-512 intrinsics for the emulated kernel instances: SIMDe's portable
// forms under the intrinsics' own names, so lanes_avx512.h compiles unchanged
// with AVX2 code generation, plus the few intrinsics Debian's SIMDe (0.7.4)
// lacks or gets wrong. Each of those is written lane by lane with the
// instruction's documented result.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vortelle::emulated_intrinsics {

// A vector's lanes copied into an array and back. Everything here has
// internal linkage: no function of this header is shared with another unit.
template <class Vector, class Lane, std::size_t kCount>
static inline void ToLanes(const Vector& v, Lane (&lane)[kCount]) {
  static_assert(sizeof v == sizeof lane);
  std::memcpy(lane, &v, sizeof v);
}
template <class Vector, class Lane, std::size_t kCount>
static inline Vector FromLanes(const Lane (&lane)[kCount]) {
  Vector v;
  static_assert(sizeof v == sizeof lane);
  std::memcpy(&v, lane, sizeof v);
  return v;
}

// vcvtdq2ps: each 32-bit integer rounded to float in the current rounding
// mode (to nearest, even on ties, by default), as the C conversion rounds.
static inline __m512 Cvtepi32Ps(__m512i a) {
  int32_t in[16];
  float out[16];
  ToLanes(a, in);
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(in[i]);
  return FromLanes<__m512>(out);
}

// vcvtpd2ps: eight doubles rounded to float in the current rounding mode.
static inline __m256 CvtpdPs(__m512d a) {
  double in[8];
  float out[8];
  ToLanes(a, in);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<float>(in[i]);
  return FromLanes<__m256>(out);
}

// vcvtps2pd: eight floats widened to double, exactly.
static inline __m512d CvtpsPd(__m256 a) {
  float in[8];
  double out[8];
  ToLanes(a, in);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<double>(in[i]);
  return FromLanes<__m512d>(out);
}

// vcvttps2dq: truncated toward zero; NaN and values outside the 32-bit range
// give the "integer indefinite" 0x80000000.
static inline __m512i CvttpsEpi32(__m512 a) {
  float in[16];
  int32_t out[16];
  ToLanes(a, in);
  for (int i = 0; i < 16; ++i)
    out[i] = in[i] >= -2147483648.0f && in[i] < 2147483648.0f ? static_cast<int32_t>(in[i]) : INT32_MIN;
  return FromLanes<__m512i>(out);
}

// vextractf32x8: floats 8·half to 8·half + 7.
static inline __m256 Extractf32x8Ps(__m512 a, int half) {
  float in[16], out[8];
  ToLanes(a, in);
  for (int i = 0; i < 8; ++i) out[i] = in[8 * (half & 1) + i];
  return FromLanes<__m256>(out);
}

// vpgatherdd: lane i reads the 32 bits at base + index[i] × scale (the index
// signed, the address in bytes, no alignment asked).
static inline __m512i I32gatherEpi32(__m512i index, const void* base, int scale) {
  int32_t in[16], out[16];
  ToLanes(index, in);
  for (int i = 0; i < 16; ++i)
    std::memcpy(&out[i], static_cast<const char*>(base) + static_cast<std::ptrdiff_t>(in[i]) * scale,
                sizeof out[i]);
  return FromLanes<__m512i>(out);
}

// vrndscaleps in the one form the kernel uses, no scaling and rounding toward
// −∞: each float's floor, exact; ±0 and ±∞ as they are, NaN as NaN. SIMDe
// has it as a macro that misreads an immediate written as A | B (its
// `imm8 >> 4` shifts only B), and floors to halves.
static inline __m512 RoundscalePs(__m512 a, int imm8) {
  if (imm8 != (_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC)) __builtin_trap();  // another form: write it here
  float lane[16];
  ToLanes(a, lane);
  for (float& v : lane) v = std::floor(v);
  return FromLanes<__m512>(lane);
}

}  // namespace vortelle::emulated_intrinsics

// Under the intrinsics' names, in place of the compiler's own declarations
// (clang's header makes some of them macros), which need AVX-512 code
// generation.
#undef _mm512_cvtepi32_ps
#undef _mm512_cvtpd_ps
#undef _mm512_cvtps_pd
#undef _mm512_cvttps_epi32
#undef _mm512_extractf32x8_ps
#undef _mm512_i32gather_epi32
#undef _mm512_roundscale_ps
#define _mm512_cvtepi32_ps(a) ::vortelle::emulated_intrinsics::Cvtepi32Ps(a)
#define _mm512_cvtpd_ps(a) ::vortelle::emulated_intrinsics::CvtpdPs(a)
#define _mm512_cvtps_pd(a) ::vortelle::emulated_intrinsics::CvtpsPd(a)
#define _mm512_cvttps_epi32(a) ::vortelle::emulated_intrinsics::CvttpsEpi32(a)
#define _mm512_extractf32x8_ps(a, half) ::vortelle::emulated_intrinsics::Extractf32x8Ps(a, half)
#define _mm512_i32gather_epi32(index, base, scale) \
  ::vortelle::emulated_intrinsics::I32gatherEpi32(index, base, scale)
#define _mm512_roundscale_ps(a, imm8) ::vortelle::emulated_intrinsics::RoundscalePs(a, imm8)
