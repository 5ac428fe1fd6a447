// The one door to single-precision maths for the map generator. Sine, cosine,
// atan2, power and fmod are our own (lane_math.h), with one fixed
// sequence of operations, so that the scalar sampler, its SIMD instances and
// the Linux and Windows builds all compute the same bits; no C library
// promises that of sinf, cosf, atan2f or powf.
#pragma once

namespace vortelle {

float SinF(float v);
float CosF(float v);
float Atan2F(float y, float x);
// Exact, as C's fmodf: x − trunc(x / y)·y, with the sign of x.
float FmodF(float x, float y);
// FmodF(x, 2π as a float), as the swirl wraps its angle: the same bits by a
// cheaper path.
float FmodTwoPiF(float x);
// base >= 0; a negative base gives NaN.
float PowF(float base, float exponent);
// Exact (IEEE square root).
float SqrtF(float v);
// The larger of the two; a NaN argument yields the other one.
float MaxF(float a, float b);

}  // namespace vortelle
