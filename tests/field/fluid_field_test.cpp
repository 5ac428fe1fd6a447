/*
 * Checks the scalar sampler SampleFluidField in two ways: against stored gray values at four
 * positions, and by properties that must hold whatever the exact values are. The property tests
 * start from BaseRecord, change a few parameters and compare samples, often whole small pictures
 * taken before and after the change. Comparisons are exact where the change must drop out of the
 * arithmetic entirely, and use a tolerance where rounding may differ. The last test checks the
 * helper functions for clamping, angles and sharpening on their own.
 */
#include "field/fluid_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "field/improved_noise.h"
#include "tests/field/base_record.h"
#include "tests/field/float_bits.h"

namespace vortelle {
namespace {

using testing::BaseRecord;

// One parameter set with its expected grays; gray[n] belongs to kPositions[n], so reordering the
// positions invalidates every stored value.
struct Setting {
  const char* name;
  FieldParams params;
  float gray[4];  // at kPositions
};

constexpr float kPositions[4][2] = {{0.25f, 0.75f}, {0.5f, 0.5f}, {0.125f, 0.375f}, {0.8125f, 0.0625f}};

// The first three settings differ only in flow type because p carries over between them; the later
// ones reset p first, so that no earlier change leaks in. Numbers in a name list the changed
// parameters in order: 30/90/0.75/17 is angle, phase, density and seed.
std::vector<Setting> ReferenceSettings() {
  std::vector<Setting> settings;
  FieldParams p = BaseRecord();
  settings.push_back({"Directional", p, {0.706585f, 0.258207f, 0.393852f, 0.333186f}});
  p.flowType = kFlowSwirl;
  settings.push_back({"Swirl", p, {0.863499f, 0.691301f, 0.117691f, 0.601070f}});
  p.flowType = kFlowTurbulence;
  settings.push_back({"Turbulence", p, {0.403023f, 0.499746f, 0.064597f, 0.622898f}});

  p = BaseRecord();
  p.flowType = kFlowTurbulence, p.flowAngle = 30.0f, p.animationPhase = 90.0f;
  p.sharpnessDensity = 0.75f, p.randomSeed = 17;
  settings.push_back({"Turbulence 30/90/0.75/17", p, {0.240095f, 0.858158f, 0.921004f, 0.612312f}});

  p = BaseRecord();
  p.flowType = kFlowSwirl, p.flowAngle = 45.0f, p.animationPhase = 180.0f;
  p.sharpnessDensity = 0.25f, p.randomSeed = 4242, p.maximumSharpness = 0.0f;
  settings.push_back({"Swirl 45/180/0.25/4242/0", p, {0.207421f, 0.382919f, 0.737349f, 0.177385f}});

  p = BaseRecord();
  p.flowAngle = -60.0f, p.animationPhase = 45.0f, p.offsetX = 0.125f, p.offsetY = -0.25f;
  p.scale = 2.5f, p.contrastGain = 0.65f;
  settings.push_back({"Directional -60/45/offset/2.5/0.65", p, {0.315409f, 0.360522f, 0.338734f, 0.248501f}});
  return settings;
}

TEST(SampleFluidField, ReproducesReferenceGrayValues) {
  float largest = 0.0f;
  for (const Setting& s : ReferenceSettings()) {
    for (int n = 0; n < 4; ++n) {
      const float gray = SampleFluidField(kPositions[n][0], kPositions[n][1], s.params);
      EXPECT_NEAR(s.gray[n], gray, 1e-4f) << s.name << " at position " << n;
      // std::max keeps its first argument when the second is NaN, so a NaN sample would not show
      // in the printed figure; EXPECT_NEAR still fails on it.
      largest = std::max(largest, std::fabs(s.gray[n] - gray));
    }
  }
  std::printf("largest deviation from the reference gray values: %.3g\n", largest);
}

// Samples a small grid of one picture.
std::vector<float> Picture(const FieldParams& p) {
  // Row by row, 16 samples to a row: index 37 in a failure message is row 2, column 5. Vectors
  // compare with float ==, so a NaN sample makes even identical pictures unequal.
  std::vector<float> gray;
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 16; ++col)
      gray.push_back(SampleFluidField(static_cast<float>(col) * (1.0f / 16.0f),
                                      static_cast<float>(row) * (1.0f / 12.0f), p));
  return gray;
}

// With flow and sharpening off, only the base noise is left. It is 0 at the whole-numbered point
// (0, 1, 0, 1), and zero noise has to come out as mid-gray without any rounding error.
TEST(SampleFluidField, BaseLookupOnTheLatticeGivesExactlyHalf) {
  FieldParams p = BaseRecord();
  p.flowStrength = 0.0f;
  p.sharpnessDensity = 0.0f;
  EXPECT_FLOAT_BITS(0.0f, ImprovedNoise4(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_BITS(0.5f, SampleFluidField(0.25f, 0.75f, p));
}

TEST(SampleFluidField, ZeroStrengthMakesTheFlowTypesEqual) {
  FieldParams p = BaseRecord();
  p.flowStrength = 0.0f;
  // A nonzero angle, so that the test also shows the angle has no influence once the strength is
  // 0.
  p.flowAngle = 30.0f;
  p.flowType = kFlowDirectional;
  const std::vector<float> directional = Picture(p);
  p.flowType = kFlowSwirl;
  EXPECT_EQ(directional, Picture(p));
  p.flowType = kFlowTurbulence;
  EXPECT_EQ(directional, Picture(p));
}

TEST(SampleFluidField, StrengthEntersSquared) {
  FieldParams p = BaseRecord();
  p.flowType = kFlowTurbulence;
  const std::vector<float> positive = Picture(p);
  // 3 and −3 both square to 9, so the pictures must match exactly.
  p.flowStrength = -p.flowStrength;
  EXPECT_EQ(positive, Picture(p));
}

TEST(SampleFluidField, DensityBeyondItsRangeActsAsTheBound) {
  FieldParams p = BaseRecord();
  p.sharpnessDensity = 0.0f;
  const std::vector<float> none = Picture(p);
  // p accumulates changes here: the density is still −2 when the maximum sharpness becomes 0
  // below, and 7 when it becomes 1 further down.
  p.sharpnessDensity = -2.0f;
  EXPECT_EQ(none, Picture(p));
  // With no sharpness the hardened value is never blended in.
  p.maximumSharpness = 0.0f;
  EXPECT_EQ(none, Picture(p));

  p = BaseRecord();
  p.sharpnessDensity = 1.0f;
  const std::vector<float> full = Picture(p);
  p.sharpnessDensity = 7.0f;
  EXPECT_EQ(full, Picture(p));
  // Guards the equalities above: they would also hold if the density were ignored.
  EXPECT_NE(none, full);
  // Only the hardened value: with the narrowest step nearly every sample is black or white.
  p.maximumSharpness = 1.0f;
  const std::vector<float> hard = Picture(p);
  const auto saturated = std::count_if(hard.begin(), hard.end(), [](float g) { return g == 0.0f || g == 1.0f; });
  // The picture has 12 × 16 = 192 samples, so more than 144 must be exactly 0 or 1.
  EXPECT_GT(saturated, static_cast<long>(hard.size() * 3 / 4));
}

TEST(SampleFluidField, MaximumSharpnessBeyondItsRangeActsAsTheBound) {
  // The density stays at 0.5, since at density 0 the maximum sharpness has no effect and the
  // comparisons would prove nothing.
  FieldParams p = BaseRecord();
  p.maximumSharpness = 1.0f;
  const std::vector<float> one = Picture(p);
  p.maximumSharpness = 3.5f;
  EXPECT_EQ(one, Picture(p));
  p.maximumSharpness = 0.0f;
  const std::vector<float> zero = Picture(p);
  p.maximumSharpness = -1.0f;
  EXPECT_EQ(zero, Picture(p));
}

TEST(SampleFluidField, PhaseLoopsEvery360Degrees) {
  for (FlowType type : {kFlowDirectional, kFlowSwirl, kFlowTurbulence}) {
    FieldParams p = BaseRecord();
    p.flowType = type;
    const std::vector<float> start = Picture(p);
    p.animationPhase = 360.0f;
    const std::vector<float> turned = Picture(p);
    // A full turn need not give the same bits as phase 0, hence the tolerance.
    for (size_t n = 0; n < start.size(); ++n) EXPECT_NEAR(start[n], turned[n], 1e-5f) << n;
    p.animationPhase = 90.0f;
    // A quarter turn must change the picture, or a sampler that ignores the phase would pass.
    EXPECT_NE(start, Picture(p));
  }
}

TEST(SampleFluidField, ZoomCentreIsFixedWhateverTheScale) {
  // (0.5 − offset) maps to the zoomed (0.5, 0.5): with no flow the picture's
  // value there does not depend on the scale.
  FieldParams p = BaseRecord();
  p.flowStrength = 0.0f;
  p.offsetX = 0.125f, p.offsetY = -0.25f;
  // Gives (0.375, 0.75). These values and the offsets are exact in float, so adding the offset
  // back yields exactly 0.5 and the results can be compared bit for bit.
  const float x = 0.5f - p.offsetX, y = 0.5f - p.offsetY;
  const float reference = SampleFluidField(x, y, p);
  for (float scale : {0.5f, 2.5f, 40.0f}) {
    p.scale = scale;
    EXPECT_FLOAT_BITS(reference, SampleFluidField(x, y, p)) << scale;
  }
}

TEST(SampleFluidField, HostileInputsStayInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float hostile[] = {nan, inf, -inf, 3.0e38f, -3.0e38f, 1e-40f, 0.0f};
  for (float bad : hostile) {
    // The bound must equal the length of floats below. The record is rebuilt for each field, so
    // only one parameter is bad at a time, and the failure message gives its index in that array.
    for (int field = 0; field < 12; ++field) {
      FieldParams p = BaseRecord();
      float* floats[] = {&p.baseNoiseScale, &p.flowScale, &p.sharpnessMapScale, &p.flowAngle,
                         &p.flowStrength,   &p.maximumSharpness, &p.sharpnessDensity,
                         &p.contrastGain,   &p.scale, &p.animationPhase, &p.offsetX, &p.offsetY};
      *floats[field] = bad;
      for (FlowType type : {kFlowDirectional, kFlowSwirl, kFlowTurbulence}) {
        p.flowType = type;
        const float gray = SampleFluidField(0.3f, 0.6f, p);
        // Both comparisons are false for NaN, so this rejects a NaN gray as well as one out of
        // range.
        EXPECT_TRUE(gray >= 0.0f && gray <= 1.0f) << "field " << field << " = " << bad;
      }
    }
  }
}

TEST(SampleFluidField, UnknownFlowTypeFlowsAsDirectional) {
  FieldParams p = BaseRecord();
  const std::vector<float> directional = Picture(p);
  // FlowType accepts plain integers, so values other than the named constants can reach the
  // sampler.
  for (FlowType type : {-1, 3, 99, INT32_MIN, INT32_MAX}) {
    p.flowType = type;
    EXPECT_EQ(directional, Picture(p)) << type;
  }
}

TEST(FieldHelpers, ClampAngleAndCurve) {
  // NaN has to become 0; std::clamp would hand it back, as its comparisons fail.
  EXPECT_FLOAT_BITS(0.0f, Clamp01(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_BITS(0.0f, Clamp01(-0.5f));
  EXPECT_FLOAT_BITS(1.0f, Clamp01(7.0f));
  EXPECT_FLOAT_BITS(0.25f, Clamp01(0.25f));

  EXPECT_NEAR(3.0f * 3.14159265f / 2.0f, PolarAngle(-1.0f, 0.0f), 1e-6f);  // negative atan2 lifted
  EXPECT_NEAR(3.14159265f / 2.0f, PolarAngle(1.0f, 0.0f), 1e-6f);
  EXPECT_NEAR(1.0f, WrapAngle(1.0f + 6.2831855f), 1e-6f);
  // Negative angles wrap upward into the turn: −1 becomes 2π − 1, about 5.283.
  EXPECT_NEAR(6.2831855f - 1.0f, WrapAngle(-1.0f), 1e-6f);

  EXPECT_FLOAT_BITS(0.5f, Smoothstep(0.0f, 1.0f, 0.5f));
  EXPECT_FLOAT_BITS(0.0f, Smoothstep(0.25f, 0.75f, 0.1f));
  EXPECT_FLOAT_BITS(1.0f, Smoothstep(0.25f, 0.75f, 0.9f));

  // The exponent is 1 − 1.4 times the density's distance from one half, so here it is 1 and the
  // value returns unchanged.
  EXPECT_FLOAT_BITS(0.3f, SharpnessCurve(0.3f, 0.5f));  // no curve at one half
  EXPECT_NEAR(std::pow(0.3f, 0.44f), SharpnessCurve(0.3f, 0.9f), 1e-6f);      // exponent 1 − 0.4·1.4
  // Below one half the curve is mirrored, 1 − (1 − x)^e. Density −5 would give e = 1 − 5.5·1.4 =
  // −6.7, which the floor raises to 0.01; the result is about 0.0036.
  EXPECT_NEAR(1.0f - std::pow(0.7f, 0.01f), SharpnessCurve(0.3f, -5.0f), 1e-6f);  // floor 0.01
}

}  // namespace
}  // namespace vortelle
