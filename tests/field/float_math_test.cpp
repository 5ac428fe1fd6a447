// Our own sine, cosine, atan2, power and fmod against the C library's
// double-precision functions on dense samples of the ranges the sampler uses
// (and beyond), in units in the last place of the float result.
#include "field/float_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/field/float_bits.h"

namespace vortelle {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Distance from the exact value in ulps of the float nearest to it.
double UlpError(float ours, double exact) {
  const float nearest = static_cast<float>(exact);
  const float magnitude = std::fabs(nearest);
  const double ulp = magnitude == 0.0f ? std::numeric_limits<float>::denorm_min()
                                       : std::nextafter(magnitude, kInf) - magnitude;
  return std::fabs(static_cast<double>(ours) - exact) / ulp;
}

struct Worst {
  double ulps = 0.0;
  float at = 0.0f, at2 = 0.0f;
  void Take(double e, float x, float y = 0.0f) {
    if (e > ulps) ulps = e, at = x, at2 = y;
  }
};

// Evenly spread floats over [lo, hi] plus random ones over log-spread magnitudes.
template <class Fn>
void ForSamples(float lo, float hi, int count, Fn fn) {
  for (int n = 0; n <= count; ++n) fn(lo + (hi - lo) * static_cast<float>(n) / static_cast<float>(count));
}

TEST(SinCos, WithinOneUlpOverTheSamplersAngles) {
  // Phase and flow angles reach a few hundred radians; Swirl angles grow with
  // the distance times the flow scale.
  Worst sin_worst, cos_worst;
  auto check = [&](float x) {
    sin_worst.Take(UlpError(SinF(x), std::sin(static_cast<double>(x))), x);
    cos_worst.Take(UlpError(CosF(x), std::cos(static_cast<double>(x))), x);
  };
  ForSamples(-7.0f, 7.0f, 1 << 20, check);
  ForSamples(-2000.0f, 2000.0f, 1 << 20, check);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> exponent(-30.0f, 38.0f);
  for (int n = 0; n < 1 << 18; ++n) {
    const float x = std::pow(10.0f, exponent(random));
    check(x), check(-x);
  }
  // Multiples of π/2 and huge values (full reduction).
  for (int k = -100000; k <= 100000; ++k) check(static_cast<float>(k * 1.5707963267948966));
  for (float x : {67108864.0f, 1.0e10f, 3.0e38f, -1.2345e20f, 8.7e31f}) check(x);
  std::printf("sin worst %.4f ulp at %.9g; cos worst %.4f ulp at %.9g\n", sin_worst.ulps,
              sin_worst.at, cos_worst.ulps, cos_worst.at);
  EXPECT_LE(sin_worst.ulps, 1.0) << sin_worst.at;
  EXPECT_LE(cos_worst.ulps, 1.0) << cos_worst.at;
}

TEST(SinCos, ExactPointsAndNonFiniteArguments) {
  EXPECT_FLOAT_BITS(0.0f, SinF(0.0f));
  EXPECT_FLOAT_BITS(-0.0f, SinF(-0.0f));
  EXPECT_FLOAT_BITS(1.0f, CosF(0.0f));
  EXPECT_FLOAT_BITS(1e-30f, SinF(1e-30f));
  for (float bad : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(SinF(bad))) << bad;
    EXPECT_TRUE(std::isnan(CosF(bad))) << bad;
  }
}

TEST(Atan2, WithinOneUlpInEveryQuadrant) {
  Worst worst;
  auto check = [&](float y, float x) {
    worst.Take(UlpError(Atan2F(y, x), std::atan2(static_cast<double>(y), static_cast<double>(x))), y, x);
  };
  for (int i = -600; i <= 600; ++i)
    for (int j = -600; j <= 600; ++j) check(static_cast<float>(i) * 0.0173f, static_cast<float>(j) * 0.0119f);
  std::mt19937 random(11);
  std::uniform_real_distribution<float> exponent(-40.0f, 38.0f);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int n = 0; n < 1 << 20; ++n) {
    const float y = std::pow(10.0f, exponent(random)) * (sign(random) ? -1.0f : 1.0f);
    const float x = std::pow(10.0f, exponent(random)) * (sign(random) ? -1.0f : 1.0f);
    check(y, x);
  }
  std::printf("atan2 worst %.4f ulp at (%.9g, %.9g)\n", worst.ulps, worst.at, worst.at2);
  EXPECT_LE(worst.ulps, 1.0);
}

TEST(Atan2, ZerosInfinitiesAndNaNAsTheCLibrary) {
  const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, kInf, -kInf, 1e-45f, -3e38f};
  for (float y : values)
    for (float x : values)
      EXPECT_FLOAT_BITS(static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x))),
                        Atan2F(y, x))
          << "atan2(" << y << ", " << x << ")";
  EXPECT_TRUE(std::isnan(Atan2F(kNaN, 1.0f)));
  EXPECT_TRUE(std::isnan(Atan2F(1.0f, kNaN)));
}

TEST(Pow, WithinOneUlpForTheSharpnessCurve) {
  // The curve raises a value in [0, 1] to an exponent in [0.3, 1] (0.01 at
  // the floor); wider bases and exponents are checked too.
  Worst worst;
  auto check = [&](float x, float y) {
    worst.Take(UlpError(PowF(x, y), std::pow(static_cast<double>(x), static_cast<double>(y))), x, y);
  };
  for (int i = 0; i <= 4000; ++i)
    for (int j = 0; j <= 250; ++j) check(static_cast<float>(i) / 4000.0f, 0.01f + static_cast<float>(j) * 0.00396f);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> exponent(-45.0f, 38.0f), power(-4.0f, 4.0f);
  for (int n = 0; n < 1 << 20; ++n) check(std::pow(10.0f, exponent(random)), power(random));
  std::printf("pow worst %.4f ulp at (%.9g, %.9g)\n", worst.ulps, worst.at, worst.at2);
  EXPECT_LE(worst.ulps, 1.0);
}

TEST(Pow, SpecialCasesAsTheCLibrary) {
  struct Case { float x, y; } cases[] = {
      {0.0f, 0.5f}, {0.0f, -0.5f}, {0.0f, 0.0f}, {1.0f, kNaN}, {kNaN, 0.0f}, {kInf, 0.5f},
      {kInf, -0.5f}, {0.5f, kInf}, {0.5f, -kInf}, {2.0f, kInf}, {1e-45f, 1.0f}, {1e-45f, 0.3f},
      {3e38f, 2.0f}, {0.25f, 0.5f}, {4.0f, 0.5f}, {1e-40f, 0.999f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_BITS(static_cast<float>(std::pow(static_cast<double>(c.x), static_cast<double>(c.y))),
                      PowF(c.x, c.y))
        << "pow(" << c.x << ", " << c.y << ")";
  EXPECT_TRUE(std::isnan(PowF(-0.5f, 0.5f)));
  EXPECT_TRUE(std::isnan(PowF(kNaN, 0.5f)));
}

TEST(Fmod, ExactLikeTheCLibrary) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> exponent(-40.0f, 38.0f);
  std::uniform_int_distribution<int> sign(0, 1);
  // The swirl's own path for y = 2π takes every x that FmodF takes with it.
  auto check = [](float x, float y) {
    EXPECT_FLOAT_BITS(std::fmod(x, y), FmodF(x, y)) << "fmod(" << x << ", " << y << ")";
    if (y == 6.2831855f) {
      EXPECT_FLOAT_BITS(std::fmod(x, y), FmodTwoPiF(x)) << "fmod(" << x << ", 2pi)";
    }
  };
  for (int n = 0; n < 1 << 18; ++n) {
    const float x = std::pow(10.0f, exponent(random)) * (sign(random) ? -1.0f : 1.0f);
    check(x, 6.2831855f);
    check(x, std::pow(10.0f, exponent(random)) * (sign(random) ? -1.0f : 1.0f));
  }
  for (int k = -3000; k <= 3000; ++k) {
    const float x = static_cast<float>(k) * 6.2831855f;  // near and at multiples
    check(x, 6.2831855f), check(std::nextafter(x, kInf), 6.2831855f), check(std::nextafter(x, -kInf), 6.2831855f);
  }
  for (float x : {0.0f, -0.0f, 5.0f, -5.0f, kInf, kNaN, 3e38f, -3e38f, 1e-45f})
    for (float y : {6.2831855f, -2.5f, 0.0f, -0.0f, kInf, kNaN, 1e-45f, 3e38f}) {
      const float expected = std::fmod(x, y);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(FmodF(x, y))) << x << ", " << y;
        if (y == 6.2831855f) {
          EXPECT_TRUE(std::isnan(FmodTwoPiF(x))) << x;
        }
      }
      else check(x, y);
    }
}

}  // namespace
}  // namespace vortelle
