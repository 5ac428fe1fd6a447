// A pinned frame's values as a user sets them, for tests that drive the
// effect through the host library (the plug-in binary's own parameters).
#pragma once

#include "effect/param_ids.h"
#include "host_library/param_decl.h"
#include "tests/golden/golden_frames.h"

namespace vortelle::golden {

// values (the effect's defaults, say) with the frame's thirteen set.
inline ParamValues WithGoldenValues(ParamValues values, const GoldenFrame& f) {
  values[kOffset] = {f.offsetX, f.offsetY};
  values[kScale] = {f.scale};
  values[kBaseNoiseScale] = {f.baseNoiseScale};
  values[kFlowType] = {static_cast<double>(f.flowType)};
  values[kFlowAngle] = {f.flowAngle};
  values[kFlowStrength] = {f.flowStrength};
  values[kFlowScale] = {f.flowScale};
  values[kMaximumSharpness] = {f.maximumSharpness};
  values[kSharpnessDensity] = {f.sharpnessDensity};
  values[kSharpnessMapScale] = {f.sharpnessMapScale};
  values[kContrast] = {f.contrast};
  values[kRandomSeed] = {static_cast<double>(f.seed)};
  values[kAnimationPhase] = {f.animationPhase};
  return values;
}

}  // namespace vortelle::golden
