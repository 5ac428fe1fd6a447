// The sampler's inputs at the effect's defaults (Directional, no offset, seed
// 0, phase 0): the record the field tests change a value or two of.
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
