// The one-lane form of the lane interface the kernels are written against: a
// float, a wrapping 32-bit integer, a bool mask and a double. The SIMD forms
// (lanes_sse2.h, lanes_avx2.h, lanes_avx512.h) give the same operations with
// the same rounding, so every instance of a kernel computes the same bits.
//
// Kernels use the types, the arithmetic operators and comparisons, and the
// named operations below as static members (L::Select...). Only translation
// units compiled for the baseline instruction set include this header with
// intent to use it; each SIMD unit has its own lane struct in its own
// namespace, so no inline copy compiled with wider instructions can be picked
// by the linker for baseline code.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "field/float_int.h"

namespace vortelle {

struct ScalarLanes {
  using F = float;     // one float
  using I = uint32_t;  // one integer, wrapping modulo 2^32
  using M = bool;      // one comparison result
  using D = double;    // the float widened
  using DM = bool;     // one double comparison result
  static constexpr int kCount = 1;
  static constexpr int kHalves = 1;  // doubles per float lane group

  static float Select(bool m, float a, float b) { return m ? a : b; }
  static uint32_t Select(bool m, uint32_t a, uint32_t b) { return m ? a : b; }
  static double Select(bool m, double a, double b) { return m ? a : b; }
  static bool And(bool a, bool b) { return a && b; }
  static bool Or(bool a, bool b) { return a || b; }
  static bool AndNot(bool a, bool b) { return a && !b; }
  static bool Not(bool a) { return !a; }
  static uint32_t MaskBits(bool m) { return m ? 1u : 0u; }
  static bool Any(bool m) { return m; }

  static uint32_t BitsOf(float v) { return std::bit_cast<uint32_t>(v); }
  static float FromBits(uint32_t v) { return std::bit_cast<float>(v); }
  static float Abs(float v) { return FromBits(BitsOf(v) & 0x7FFFFFFFu); }
  static double Abs(double v) { return std::bit_cast<double>(std::bit_cast<uint64_t>(v) & ~(1ull << 63)); }
  static float Sqrt(float v) { return __builtin_sqrtf(v); }
  // Truncation toward zero; INT32_MIN where no 32-bit integer holds the value.
  static uint32_t Truncate(float v) { return static_cast<uint32_t>(TruncateToInt32(v)); }
  // The integer read as signed, rounded to the nearest float.
  static float ToFloat(uint32_t v) { return static_cast<float>(static_cast<int32_t>(v)); }
  static bool Equal(uint32_t a, uint32_t b) { return a == b; }
  static bool GreaterSigned(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a) > static_cast<int32_t>(b);
  }
  static uint32_t MulLo(uint32_t a, uint32_t b) { return a * b; }
  // P[i] | P[i + 1] << 16 from a table of 16-bit entries.
  static uint32_t GatherPair(const uint16_t* table, uint32_t index) {
    uint32_t pair;
    std::memcpy(&pair, table + index, sizeof pair);
    return pair;
  }

  static uint32_t Gather32(const uint32_t* table, uint32_t index) { return table[index]; }

  static void Widen(float v, double* halves) { halves[0] = v; }
  static float Narrow(const double* halves) { return static_cast<float>(halves[0]); }
  // 2^k for a whole k in [-1022, 1023]: k + 1023 moved into the exponent
  // field, as the SIMD forms do (no conversion, so NaN is harmless).
  static double PowerOfTwo(double k) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(k + (4503599627370496.0 + 1023.0)) << 52);
  }

  static uint32_t Iota() { return 0; }
  static float Load(const float* p) { return *p; }
  static void Store(float* p, float v) { *p = v; }
};

}  // namespace vortelle
