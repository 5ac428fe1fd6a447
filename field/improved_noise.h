// 4D gradient noise: Perlin's improved noise carried to four dimensions, with
// the quintic fade, the reference 256-entry permutation and 32 gradients.
#pragma once

#include <cstdint>

namespace vortelle {

// The reference permutation of 0..255, stored twice so that every lookup of
// the hash chain indexes the table directly (see noise_permutation.h).
extern const int32_t (&NoisePermutation)[512];

// 6t^5 − 15t^4 + 10t^3, in the fixed order ((t·6 − 15)·t + 10)·t·(t·t).
float QuinticFade(float t);

// Dot product of (x, y, z, w) with the gradient picked by the hash's low five bits.
float ImprovedGrad4(int32_t hash, float x, float y, float z, float w);

// Unscaled noise, about −1..1 (never beyond ±1.537). NaN or infinite input gives NaN.
float ImprovedNoise4(float x, float y, float z, float w);

}  // namespace vortelle
