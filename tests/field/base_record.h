// The sampler's reference inputs, for which the reference gray values of the
// field tests hold. They are the effect's default parameters as the renderer
// converts them; a render test (ReadFieldParams) checks that they stay so.
#pragma once

#include "field/field_params.h"

namespace vortelle::testing {

inline FieldParams BaseRecord() {
  FieldParams p{};
  p.baseNoiseScale = 2.0f, p.flowScale = 5.0f, p.sharpnessMapScale = 2.0f;
  p.flowType = kFlowDirectional, p.flowAngle = 0.0f, p.flowStrength = 3.0f;
  p.maximumSharpness = 0.8f, p.sharpnessDensity = 0.5f, p.contrastGain = 1.0f;
  p.randomSeed = 0, p.scale = 5.0f, p.animationPhase = 0.0f, p.offsetX = 0.0f, p.offsetY = 0.0f;
  return p;
}

}  // namespace vortelle::testing
