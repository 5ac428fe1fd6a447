// The effect's parameter indices, in the order the host shows them
// and passes them to the renderer. Index 0 is the input layer, which the host
// supplies itself; the effect declares 1 to 13.
#pragma once

#include <cstdint>

namespace vortelle {

using ParamId = int32_t;
inline constexpr ParamId kInput = 0;  // never read: the effect is a generator
inline constexpr ParamId kOffset = 1;
inline constexpr ParamId kScale = 2;
inline constexpr ParamId kBaseNoiseScale = 3;
inline constexpr ParamId kFlowType = 4;
inline constexpr ParamId kFlowAngle = 5;
inline constexpr ParamId kFlowStrength = 6;
inline constexpr ParamId kFlowScale = 7;
inline constexpr ParamId kMaximumSharpness = 8;
inline constexpr ParamId kSharpnessDensity = 9;
inline constexpr ParamId kSharpnessMapScale = 10;
inline constexpr ParamId kContrast = 11;
inline constexpr ParamId kRandomSeed = 12;
inline constexpr ParamId kAnimationPhase = 13;
// The count given to the host in num_params, the input layer included.
inline constexpr ParamId kParamCount = 14;

}  // namespace vortelle
