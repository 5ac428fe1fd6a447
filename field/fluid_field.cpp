#include "field/fluid_field.h"

#include "field/float_math.h"
#include "field/improved_noise.h"
#include "field/simplex_noise.h"

namespace vortelle {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kTwoPiF = 6.2831855f;

// Degrees to radians in double, rounded once to float.
float Radians(float degrees) {
  return static_cast<float>(static_cast<double>(degrees) * kDegreesToRadians);
}

struct Point {
  float x, y;
};

// Moves the zoomed point along the flow. Flow types other than Swirl and
// Turbulence (a damaged project) flow as Directional, the popup's default.
Point Flow(Point zoomed, float alpha, float sa, float ca, const FieldParams& p) {
  const float X = zoomed.x, Y = zoomed.y;
  const float frequency = p.flowScale * 0.3f;
  const float amplitude = p.flowStrength * 0.3f;
  if (p.flowType == kFlowSwirl) {
    // Turns about (1, 1) of the zoomed space.
    const float dx = X - 1.0f, dy = Y - 1.0f;
    const float phi = PolarAngle(dy, dx);
    const float r = SqrtF(dx * dx + dy * dy);
    const float theta = r * p.flowScale + (alpha + phi);
    const float q = (CosF(theta) + SinF(theta)) * 0.7071f;
    const float n = SimplexNoise4(frequency * q, 0.0f, p.randomSeed);
    const float m = (n * p.flowStrength) * amplitude;
    const float wrapped = WrapAngle(theta);
    return {X + CosF(wrapped) * m, Y + SinF(wrapped) * m};
  }
  float n;
  if (p.flowType == kFlowTurbulence) {
    // The flow noise is read at the zoomed point turned by the flow angle.
    n = SimplexNoise4((sa * Y + ca * X) * frequency, (ca * Y - sa * X) * frequency, p.randomSeed);
  } else {
    // Varies only along the flow direction, measured from (1, 1).
    const float q = ca * (X - 1.0f) + sa * (Y - 1.0f);
    n = SimplexNoise4(frequency * q, 0.0f, p.randomSeed);
  }
  const float m = (n * p.flowStrength) * amplitude;
  return {X + sa * m, Y + ca * m};
}

}  // namespace

float Clamp01(float v) { return v >= 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

float PolarAngle(float dy, float dx) {
  const float phi = Atan2F(dy, dx);
  return phi < 0.0f ? static_cast<float>(static_cast<double>(phi) + kTwoPi) : phi;
}

float WrapAngle(float theta) {
  const float r = FmodF(theta, kTwoPiF);
  return r < 0.0f ? r + kTwoPiF : r;
}

float Smoothstep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return (3.0f - (t + t)) * (t * t);
}

float SharpnessCurve(float s, float d) {
  if (d > 0.5f) return PowF(s, MaxF(1.0f - (d - 0.5f) * 1.4f, 0.01f));
  if (d < 0.5f) return 1.0f - PowF(1.0f - s, MaxF(1.0f - (0.5f - d) * 1.4f, 0.01f));
  return s;
}

FieldSample SampleFluidField(float x, float y, const FieldParams& p) {
  const float tau = Radians(p.animationPhase);
  const float ps = SinF(tau), pc = CosF(tau);

  const float ax = x + p.offsetX, ay = y + p.offsetY;
  const float s = p.scale * 0.2f;
  const Point zoomed{(ax - 0.5f) * s + 0.5f, (ay - 0.5f) * s + 0.5f};

  const float alpha = Radians(p.flowAngle);
  const float sa = SinF(alpha), ca = CosF(alpha);
  const Point flowed = Flow(zoomed, alpha, sa, ca, p);

  const float k = static_cast<float>(p.randomSeed);
  const float b = ImprovedNoise4((flowed.x - 0.5f) * p.baseNoiseScale + 0.5f + k,
                                 (flowed.y - 0.5f) * p.baseNoiseScale + 0.5f + k, ps, pc);

  // The sharpness map is read at the offset position: not zoomed, not flowed.
  const float nm = ImprovedNoise4((ax - 0.5f) * p.sharpnessMapScale + 0.5f + k,
                                  (ay - 0.5f) * p.sharpnessMapScale + 0.5f + k, ps, pc);
  const float d = Clamp01(p.sharpnessDensity);
  const float e = (d + d) - 1.0f;
  const float abs_e = e < 0.0f ? -e : e;
  float sh = Clamp01(MaxF(0.0f, e) + (1.0f - abs_e) * ((nm + 1.0f) * 0.5f));
  sh = SharpnessCurve(sh, d);

  const float hmax = Clamp01(p.maximumSharpness);
  const float w = (1.1f - hmax) * 0.4f;
  const float V = Smoothstep(0.5f - w, w + 0.5f, (b + 1.0f) * 0.5f);
  const float hard = ((V - 0.5f) + V) - 0.5f;

  const float v = Lerp(b, hard, sh);
  const float g = Clamp01((v * p.contrastGain + 1.0f) * 0.5f);
  return {1.0f, g, g, g};
}

}  // namespace vortelle
