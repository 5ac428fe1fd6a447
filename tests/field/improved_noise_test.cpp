#include "field/improved_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/field/float_bits.h"

namespace vortelle {
namespace {

struct NoiseCase {
  float x, y, z, w;
  float expected;
};

// Exact results: every input is exact in float, every result written to nine digits.
constexpr NoiseCase kReference[] = {
    {0.5f, 0.5f, 0.0f, 1.0f, 0.625f},
    {1.25f, -3.75f, 0.375f, 0.875f, -0.345112503f},
    {-0.5f, 2.5f, -0.75f, 0.625f, 0.27945137f},
    {100.125f, 37.8125f, 0.6875f, -0.71875f, -0.393853068f},
    {255.5f, -256.5f, 0.0625f, 0.9375f, 0.252247751f},
    {12.34375f, 56.78125f, -0.5f, -0.8125f, 0.169138402f},
    {0.25f, 0.75f, 0.125f, 0.5f, 0.307784557f},
    {173.5f, 72.5f, -0.65625f, -0.046875f, 1.21415854f},  // beyond ±1: no clamp
    {3000000000.0f, 0.5f, 0.5f, 0.5f, 0.25f},              // floor not held by int32
    // Period 256 along x, from both sides.
    {256.25f, 0.75f, 0.125f, 0.5f, 0.307784557f},
    {-255.75f, 0.75f, 0.125f, 0.5f, 0.307784557f},
    // Whole-numbered points sit on the lattice.
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {3.0f, 4.0f, 0.0f, 1.0f, 0.0f},
    // −0 is whole and behaves as 0.
    {-0.0f, 0.5f, 0.5f, 0.5f, 0.25f},
    {0.0f, 0.5f, 0.5f, 0.5f, 0.25f},
};

TEST(ImprovedNoise4, ReproducesReferenceValuesBitForBit) {
  for (const NoiseCase& c : kReference) {
    SCOPED_TRACE(testing::Describe(c.x) + ", " + testing::Describe(c.y));
    EXPECT_FLOAT_BITS(c.expected, ImprovedNoise4(c.x, c.y, c.z, c.w));
  }
}

TEST(ImprovedNoise4, TinyNegativeCoordinateHasFractionOneAndMatchesZero) {
  // floor(−1e−10) = −1, index 255, fraction rounds to exactly 1.0; the lookup
  // of entry 256 must equal entry 0, so the value is the one at 0.
  const float at_zero = ImprovedNoise4(0.0f, 0.3f, 0.6f, 0.2f);
  EXPECT_NEAR(at_zero, ImprovedNoise4(-1e-10f, 0.3f, 0.6f, 0.2f), 1e-6f);
  EXPECT_NEAR(ImprovedNoise4(0.3f, 0.0f, 0.6f, 0.2f), ImprovedNoise4(0.3f, -1e-10f, 0.6f, 0.2f),
              1e-6f);
  EXPECT_NEAR(ImprovedNoise4(0.3f, 0.6f, 0.2f, 0.0f), ImprovedNoise4(0.3f, 0.6f, 0.2f, -1e-10f),
              1e-6f);
}

TEST(ImprovedNoise4, HugeCoordinatesHaveFractionZero) {
  // Every float of magnitude 2^23 or more is whole; those of 2^31 or more are
  // multiples of 256 and take index 0.
  const float base = ImprovedNoise4(0.0f, 0.3f, 0.6f, 0.2f);
  for (float huge : {8388608.0f, 2147483648.0f, -2147483648.0f, -3.0e9f, 1.0e30f, -3.4e38f}) {
    SCOPED_TRACE(testing::Describe(huge));
    const float value = ImprovedNoise4(huge, 0.3f, 0.6f, 0.2f);
    EXPECT_FALSE(std::isnan(value));
    if (std::fmod(huge, 256.0f) == 0.0f) { EXPECT_FLOAT_BITS(base, value); }
  }
}

TEST(ImprovedNoise4, NonFiniteArgumentGivesNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    for (int axis = 0; axis < 4; ++axis) {
      float p[4] = {0.3f, 1.7f, -0.4f, 0.9f};
      p[axis] = bad;
      EXPECT_TRUE(std::isnan(ImprovedNoise4(p[0], p[1], p[2], p[3])))
          << "axis " << axis << " = " << bad;
    }
  }
}

TEST(ImprovedNoise4, StaysWithinTheDocumentedBound) {
  float largest = 0.0f;
  for (int n = 0; n < 200000; ++n) {
    const float x = static_cast<float>(n % 997) * 0.173f, y = static_cast<float>(n % 389) * 0.311f;
    const float z = static_cast<float>(n % 61) * 0.057f - 1.0f, w = static_cast<float>(n % 7) * 0.29f;
    largest = std::max(largest, std::fabs(ImprovedNoise4(x, y, z, w)));
  }
  EXPECT_LE(largest, 1.537f);
  EXPECT_GT(largest, 0.7f);
}

TEST(NoisePermutation, IsTheReferencePermutationStoredTwice) {
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    ASSERT_GE(NoisePermutation[i], 0);
    ASSERT_LT(NoisePermutation[i], 256);
    EXPECT_FALSE(seen[NoisePermutation[i]]) << "repeated " << NoisePermutation[i];
    seen[NoisePermutation[i]] = true;
    EXPECT_EQ(NoisePermutation[i], NoisePermutation[i + 256]);
  }
  EXPECT_EQ(NoisePermutation[0], 151);
  EXPECT_EQ(NoisePermutation[9], 95);
  EXPECT_EQ(NoisePermutation[250], 78);
  EXPECT_EQ(NoisePermutation[255], 180);
}

TEST(ImprovedGrad4, PicksOffsetsAndSignsFromTheLowFiveBits) {
  const float x = 1.0f, y = 10.0f, z = 100.0f, w = 1000.0f;
  struct { int32_t hash; float expected; } cases[] = {
      {0, x + y + z},   {7, -x - y - z},  {13, -x + y - w}, {22, x - z - w},
      {31, -y - z - w}, {8, x + y + w},   {16, x + z + w},  {24, y + z + w},
      {32, x + y + z},  {-1, -y - z - w},  // only the low five bits count
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ImprovedGrad4(c.hash, x, y, z, w)) << c.hash;
}

TEST(QuinticFade, FixesTheEndsAndTheMiddle) {
  EXPECT_FLOAT_BITS(0.0f, QuinticFade(0.0f));
  EXPECT_FLOAT_BITS(1.0f, QuinticFade(1.0f));
  EXPECT_FLOAT_BITS(0.5f, QuinticFade(0.5f));
}

}  // namespace
}  // namespace vortelle
