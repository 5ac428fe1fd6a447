// The Windows build's EXR writer rounds floats to half itself; its halves must
// be OpenEXR's (Imath's), which the Linux build writes, bit for bit.
#include <cstdint>
#include <cstring>

#include <Imath/half.h>
#include <gtest/gtest.h>

#include "writers/half_float.h"

namespace vortelle {
namespace {

// Counts the floats among bits whose half differs from Imath's, reporting the first.
template <typename Each>
uint64_t Mismatches(Each each) {
  uint64_t wrong = 0;
  each([&](uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    const uint16_t ours = HalfBitsOfFloat(value), imath = Imath::half(value).bits();
    if (ours != imath && wrong++ == 0)
      ADD_FAILURE() << std::hex << "float 0x" << bits << ": ours 0x" << ours << ", Imath's 0x" << imath;
  });
  return wrong;
}

TEST(HalfFloat, RoundsEveryBoundaryAsImathDoes) {
  // Every sign, exponent (zero, subnormal, normal, infinity and NaN) and top
  // ten mantissa bits, with the thirteen bits a normal half drops just
  // below, at and above a tie, and at their ends.
  EXPECT_EQ(Mismatches([](auto check) {
              for (uint32_t high = 0; high < (1u << 19); ++high)
                for (uint32_t low : {0x0u, 0x1u, 0xfffu, 0x1000u, 0x1001u, 0x1fffu}) check(high << 13 | low);
            }),
            0u);
}

TEST(HalfFloat, RoundsEveryFloatThatBecomesASubnormalHalfAsImathDoes) {
  // Exponents 2^-26 to 2^-15, all mantissas, both signs: where a half keeps
  // fewer bits and ties fall anywhere in the mantissa.
  EXPECT_EQ(Mismatches([](auto check) {
              for (uint32_t sign : {0u, 0x80000000u})
                for (uint32_t bits = 101u << 23; bits < 113u << 23; ++bits) check(sign | bits);
            }),
            0u);
}

}  // namespace
}  // namespace vortelle
