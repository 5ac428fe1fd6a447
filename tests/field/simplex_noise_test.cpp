#include "field/simplex_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/field/float_bits.h"

namespace vortelle {
namespace {

struct SimplexCase {
  float x, y;
  int32_t seed;
  float expected;
};

// Exact results; the inputs are the floats nearest to the decimals.
constexpr SimplexCase kReference[] = {
    {0.0f, 0.0f, 0, -0.26161176f},
    {0.5f, 0.25f, 0, 0.0313767493f},
    {1.3f, -2.7f, 7, 0.796915114f},
    {-0.75f, 0.0f, 42, 0.570684373f},
    {12.345f, 6.789f, 123456, 0.036383938f},
    {2.0f, 3.0f, 1, 0.20347622f},
    {-2.25f, -0.125f, 99, -0.00679396838f},
    {0.25f, 0.0f, -1, -0.016127672f},
    {0.3f, 0.7f, 0, 0.190412074f},
    {0.3f, 0.7f, -5, 0.0353212133f},
    // Seeds equal modulo 2^18 give the same field.
    {0.3f, 0.7f, 1 << 18, 0.190412074f},
    {0.3f, 0.7f, -5 + (3 << 18), 0.0353212133f},
};

TEST(SimplexNoise4, ReproducesReferenceValuesBitForBit) {
  for (const SimplexCase& c : kReference) {
    SCOPED_TRACE(testing::Describe(c.x) + ", " + testing::Describe(c.y) + ", seed " +
                 std::to_string(c.seed));
    EXPECT_FLOAT_BITS(c.expected, SimplexNoise4(c.x, c.y, c.seed));
  }
}

TEST(SimplexNoise4, SkewOfExactlyZeroTakesTheCellBelow) {
  // s = 0 at (−1.5, 0.5): the floor rule gives k = −1, not 0, and the value
  // of that cell (the mathematical floor would give 0.063147).
  EXPECT_NEAR(0.059097f, SimplexNoise4(-1.5f, 0.5f, 3), 1e-6f);
  // Across the simplex face the field steps a little.
  EXPECT_NEAR(0.063129f, SimplexNoise4(-1.50001f, 0.5f, 3), 1e-6f);
  EXPECT_NEAR(0.059116f, SimplexNoise4(-1.49999f, 0.5f, 3), 1e-6f);
}

TEST(SimplexNoise4, NonFiniteCoordinateGivesZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    EXPECT_FLOAT_BITS(0.0f, SimplexNoise4(bad, 0.5f, 1));
    EXPECT_FLOAT_BITS(0.0f, SimplexNoise4(0.5f, bad, 1));
  }
}

TEST(SimplexNoise4, HugeCoordinatesAreDefined) {
  // The cell arithmetic means nothing out there, but it must stay defined
  // (the sanitizer build checks the conversions) and finite.
  for (float huge : {3.0e9f, -3.0e9f, 1.0e20f, -3.4e38f, 3.4e38f}) {
    EXPECT_TRUE(std::isfinite(SimplexNoise4(huge, 0.25f, 9))) << huge;
    EXPECT_TRUE(std::isfinite(SimplexNoise4(0.25f, huge, 9))) << huge;
  }
}

TEST(SimplexFloor, IsOneBelowAtZeroAndNegativeWholeNumbers) {
  struct { float v; int32_t expected; } cases[] = {
      {0.5f, 0},  {1.0f, 1},   {0.0f, -1},         {-0.0f, -1}, {-3.0f, -4},
      {-2.5f, -3}, {-1e-10f, -1}, {2147483520.0f, 2147483520},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, SimplexFloor(c.v)) << c.v;
}

TEST(SimplexFloor, OutOfRangeAndNaNTruncateToInt32Min) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(INT32_MIN, SimplexFloor(3.0e9f));  // v > 0: no correction
  EXPECT_EQ(INT32_MAX, SimplexFloor(-3.0e9f));  // minus one wraps
  EXPECT_EQ(INT32_MAX, SimplexFloor(nan));
}

TEST(SimplexCornerHash, WrapsAndUsesOnlyFiveBitsOfTheFold) {
  // h = 374761393 for i = 1: (h ^ h >> 13) & 31.
  const uint32_t h = 374761393u;
  EXPECT_EQ(static_cast<int32_t>((h ^ (h >> 13)) & 31u), SimplexCornerHash(0, 1, 0, 0, 0));
  // Products overflow 32 bits and wrap; a shift of any index by 2^18 repeats it.
  for (int32_t n : {-7, 0, 5, 123456, INT32_MAX, INT32_MIN}) {
    const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(n) + (1u << 18));
    EXPECT_EQ(SimplexCornerHash(n, 3, -4, 5, 6), SimplexCornerHash(shifted, 3, -4, 5, 6));
    EXPECT_EQ(SimplexCornerHash(1, n, -4, 5, 6), SimplexCornerHash(1, shifted, -4, 5, 6));
    const int32_t index = SimplexCornerHash(n, n, n, n, n);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 32);
  }
}

TEST(SimplexGradients, WorkedOutFromTheIndexTheyEqualTheTable) {
  for (int32_t n = 0; n < 32; ++n)
    for (int axis = 0; axis < 4; ++axis)
      EXPECT_FLOAT_BITS(SimplexGradients[n][axis], SimplexGradientComponent(n, axis)) << n << ", " << axis;
}

TEST(SimplexGradients, FollowTheConstructionRule) {
  const float expected[][4] = {{0, 1, 1, 1},  {0, 1, 1, -1}, {0, -1, -1, -1}, {1, 0, 1, 1},
                               {-1, 0, -1, 1}, {1, -1, 0, -1}, {1, 1, 1, 0}, {-1, -1, -1, 0}};
  const int rows[] = {0, 1, 7, 8, 14, 19, 24, 31};
  for (int n = 0; n < 8; ++n)
    for (int axis = 0; axis < 4; ++axis)
      EXPECT_EQ(expected[n][axis], SimplexGradients[rows[n]][axis]) << rows[n] << "," << axis;
}

}  // namespace
}  // namespace vortelle
