// The fluid field: the gray value of the picture at one normalised position.
#pragma once

#include "field/field_params.h"

namespace vortelle {

// The gray value at x, y in [0, 1): the pixel's top-left corner over the
// output size. Pure, and in [0, 1] for any input (NaN never comes out).
float SampleFluidField(float x, float y, const FieldParams& params);

// Helpers of the sampler, exposed for tests.
float Clamp01(float v);
float PolarAngle(float dy, float dx);
float WrapAngle(float theta);
float Smoothstep(float e0, float e1, float v);
float SharpnessCurve(float s, float d);

}  // namespace vortelle
