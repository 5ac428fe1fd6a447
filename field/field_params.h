// The per-frame inputs of the field sampler. Plain data, no host types.
#pragma once

#include <cstdint>

namespace vortelle {

// The "Flow Type" popup's one-based value minus one.
using FlowType = int32_t;
inline constexpr FlowType kFlowDirectional = 0;
inline constexpr FlowType kFlowSwirl = 1;
inline constexpr FlowType kFlowTurbulence = 2;

// Inputs that stay the same for a whole frame, converted once from the
// effect parameters by the frame renderer.
struct FieldParams {
  float baseNoiseScale;     // zoom of the base-value lookup
  float flowScale;          // flow-noise frequency (×0.3) and Swirl twist
  float sharpnessMapScale;  // zoom of the sharpness-map lookup
  FlowType flowType;        // Directional, Swirl or Turbulence
  float flowAngle;          // degrees
  float flowStrength;       // displacement amplitude; enters squared
  float maximumSharpness;   // 0..1, width of the hardening step
  float sharpnessDensity;   // 0..1, bias and curve of the sharpness map
  float contrastGain;       // "Contrast" × 0.7 + 0.3
  int32_t randomSeed;       // flow-noise seed and shift of both base lookups
  float scale;              // zoom of the position (×0.2)
  float animationPhase;     // degrees round the animation loop
  float offsetX;            // fraction of the output width
  float offsetY;            // fraction of the output height
};

// (b − a) × t + a: subtract, multiply, add, each rounded to float.
inline float Lerp(float a, float b, float t) { return (b - a) * t + a; }

}  // namespace vortelle
