// The one door to the maths library for the map generator. Every sine, cosine,
// atan2, fmod, power, square root and maximum of the sampler goes through here,
// so that every form of the sampler shares the very same functions.
#pragma once

#include <cmath>

namespace vortelle {

inline float SinF(float v) { return std::sin(v); }
inline float CosF(float v) { return std::cos(v); }
inline float Atan2F(float y, float x) { return std::atan2(y, x); }
inline float FmodF(float x, float y) { return std::fmod(x, y); }
inline float PowF(float base, float exponent) { return std::pow(base, exponent); }
inline float SqrtF(float v) { return std::sqrt(v); }
// The larger of the two; a NaN argument yields the other one.
inline float MaxF(float a, float b) { return std::fmax(a, b); }

}  // namespace vortelle
