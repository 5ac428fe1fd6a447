// What Debian's emscripten (3.1.6) lacks or does slowly, for the web module's
// units only: force-included by web/CMakeLists.txt before anything else.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

// Its libc++ has <bit> without std::bit_cast; the compiler's builtin is the
// same operation.
#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(__wasm_simd128__)
#include <emmintrin.h>
#include <wasm_simd128.h>

// Its _mm_cvttps_epi32 converts the four lanes one at a time in scalar code.
// The same answer as x86's (truncation; INT32_MIN for NaN and for every value
// outside the 32-bit range) in five SIMD128 instructions.
static inline __m128i VortelleTruncateToInt32x4(__m128 a) {
  const v128_t v = (v128_t)a;
  const v128_t fits = wasm_v128_and(wasm_f32x4_ge(v, wasm_f32x4_splat(-2147483648.0f)),
                                    wasm_f32x4_lt(v, wasm_f32x4_splat(2147483648.0f)));
  return (__m128i)wasm_v128_bitselect(wasm_i32x4_trunc_sat_f32x4(v), wasm_i32x4_splat(INT32_MIN), fits);
}
#define _mm_cvttps_epi32 VortelleTruncateToInt32x4
#endif
