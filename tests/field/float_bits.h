// Exact float comparison for tests: equal bit patterns, so −0 ≠ 0 and NaN = NaN.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vortelle::testing {

inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

inline std::string Describe(float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.9g (0x%08X)", v, Bits(v));
  return text;
}

}  // namespace vortelle::testing

#define EXPECT_FLOAT_BITS(expected, actual)                                                \
  EXPECT_EQ(::vortelle::testing::Bits(expected), ::vortelle::testing::Bits(actual))        \
      << "expected " << ::vortelle::testing::Describe(expected) << ", got "                \
      << ::vortelle::testing::Describe(actual)
