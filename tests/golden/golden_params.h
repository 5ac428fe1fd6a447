// A pinned frame's values as the records the host passes to the render
// command, for tests that drive the effect through the fake host.
#pragma once

#include "tests/fake_host/fake_host.h"
#include "tests/golden/golden_frames.h"

namespace vortelle::golden {

inline void SetGoldenParams(testing::ParamSet& params, const GoldenFrame& f) {
  params.SetOffset(ExactFixed(f.offsetX), ExactFixed(f.offsetY));
  params.SetFloat(kScale, f.scale);
  params.SetFloat(kBaseNoiseScale, f.baseNoiseScale);
  params.SetFlowType(f.flowType);
  params.SetAngle(kFlowAngle, ExactFixed(f.flowAngle));
  params.SetFloat(kFlowStrength, f.flowStrength);
  params.SetFloat(kFlowScale, f.flowScale);
  params.SetFloat(kMaximumSharpness, f.maximumSharpness);
  params.SetFloat(kSharpnessDensity, f.sharpnessDensity);
  params.SetFloat(kSharpnessMapScale, f.sharpnessMapScale);
  params.SetFloat(kContrast, f.contrast);
  params.SetSeed(f.seed);
  params.SetAngle(kAnimationPhase, ExactFixed(f.animationPhase));
}

inline PF_PixelFormat PixelFormatOfDepth(int depth) { return WorldDepthOfBits(depth)->format; }

}  // namespace vortelle::golden
