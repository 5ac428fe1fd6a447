/*
 * Turns a frame's FieldParams into the constants the kernel reads, and wraps kernel templates as
 * one-lane functions. MakeFrameConstants does the work that doesn't depend on the pixel;
 * SampleFluidField repeats it on every call, without the phase tables, and hands the result to
 * Gray.
 */
#include "field/fluid_field.h"

#include "field/float_math.h"
#include "field/fluid_kernel.h"
#include "field/lanes_scalar.h"

namespace vortelle {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Degrees to radians in double, rounded once to float.
float Radians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians);
}

// Which way the sharpness curve bends for a density d, and its exponent:
// s^c above one half, 1 − (1 − s)^c below, no curve at one half (or NaN).
struct CurveShape {
  int32_t sign;
  float exponent;
};
// A density of 0.75 gives exponent 1 − 0.25 × 1.4 = 0.65 with sign 1; 0.25 gives the same with
// sign −1. Densities in 0..1 keep it at about 0.3 or more, so the 0.01 floor acts only on values
// outside that range.
CurveShape SharpnessCurveShape(float d) {
  if (d > 0.5f) return {1, MaxF(1.0f - (d - 0.5f) * 1.4f, 0.01f)};
  if (d < 0.5f) return {-1, MaxF(1.0f - (0.5f - d) * 1.4f, 0.01f)};
  return {0, 1.0f};
}

}  // namespace

FrameConstants MakeFrameConstants(const FieldParams& p, PhaseTables tables) {
  FrameConstants c{};
  c.flowType = p.flowType;
  c.randomSeed = p.randomSeed;
  c.offsetX = p.offsetX;
  c.offsetY = p.offsetY;
  c.zoom = p.scale * 0.2f;
  c.flowAngle = Radians(p.flowAngle);
  c.flowSin = SinF(c.flowAngle);
  c.flowCos = CosF(c.flowAngle);
  // Sine and cosine put the phase on a circle, so 0 and 360 degrees land at practically the same
  // noise position and the animation loops.
  const float tau = Radians(p.animationPhase);
  c.phaseSin = SinF(tau);
  c.phaseCos = CosF(tau);
  const float phase[2] = {c.phaseSin, c.phaseCos};
  for (int n = 0; n < 2; ++n) {
    const noise_kernel::LatticeAxis<ScalarLanes> axis = noise_kernel::ToLattice<ScalarLanes>(phase[n]);
    c.phaseIndex[n] = axis.index;
    c.phaseFraction[n] = axis.fraction;
    c.phaseFade[n] = axis.fade;
    c.phaseFar[n] = axis.far;
  }
  c.flowScale = p.flowScale;
  c.flowFrequency = p.flowScale * 0.3f;
  c.flowStrength = p.flowStrength;
  c.flowAmplitude = p.flowStrength * 0.3f;
  c.baseNoiseScale = p.baseNoiseScale;
  c.sharpnessMapScale = p.sharpnessMapScale;
  c.seedShift = static_cast<float>(p.randomSeed);

  // Density squeezes the map toward one end: 0.75 gives floor 0.5 and span 0.5, so 0..1 becomes
  // 0.5..1, while 0.25 gives 0..0.5.
  const float d = Clamp01(p.sharpnessDensity);
  const float e = (d + d) - 1.0f;
  const float abs_e = e < 0.0f ? -e : e;
  c.densityFloor = MaxF(0.0f, e);
  c.densitySpan = 1.0f - abs_e;
  const CurveShape curve = SharpnessCurveShape(d);
  c.curve = curve.sign;
  c.curveExponent = curve.exponent;

  // Maximum sharpness 0 gives w = 0.44, a step from 0.06 to 0.94; 1 gives 0.46 to 0.54. Using 1.1
  // rather than 1 keeps the width above zero, and Smoothstep divides by it.
  const float hmax = Clamp01(p.maximumSharpness);
  const float w = (1.1f - hmax) * 0.4f;
  c.stepLow = 0.5f - w;
  c.stepWidth = (w + 0.5f) - c.stepLow;
  c.contrastGain = p.contrastGain;
  // With kSkip both tables stay zeroed, so such constants suit only the one-lane kernel.
  if (tables == PhaseTables::kBuild) {
    c.phaseHashes = MakePhaseHashTables(c.phaseIndex[0], c.phaseIndex[1]);
    c.phaseTerms = MakePhaseGradientTerms({c.phaseFraction[0], c.phaseFar[0]}, {c.phaseFraction[1], c.phaseFar[1]});
  }
  return c;
}

float Clamp01(float v) { return fluid_kernel::Clamp01<ScalarLanes>(v); }
float PolarAngle(float dy, float dx) { return fluid_kernel::PolarAngle<ScalarLanes>(dy, dx); }
float WrapAngle(float theta) { return fluid_kernel::WrapAngle<ScalarLanes>(theta); }

float Smoothstep(float e0, float e1, float v) { return fluid_kernel::Smoothstep<ScalarLanes>(v, e0, e1 - e0); }

float SharpnessCurve(float s, float d) {
  const CurveShape curve = SharpnessCurveShape(d);
  return fluid_kernel::SharpnessCurve<ScalarLanes>(s, curve.sign, curve.exponent);
}

float SampleFluidField(float x, float y, const FieldParams& params) {
  return fluid_kernel::Gray<ScalarLanes>(x, y, MakeFrameConstants(params, PhaseTables::kSkip));
}

}  // namespace vortelle
