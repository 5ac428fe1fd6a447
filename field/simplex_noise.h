// Seeded 4D simplex noise, read on the plane (x, y, 0, 1).
#pragma once

#include <cstdint>

namespace vortelle {

// 32 gradients, each with one zero component and the other three ±1.
extern const float SimplexGradients[32][4];

// Entry `index` of SimplexGradients along one axis (0 = x .. 3 = w), worked
// out from the index as the noise does instead of reading the table.
float SimplexGradientComponent(int32_t index, int axis);

// Truncation toward zero, minus one unless v > 0 (so 0 gives −1). Values that
// no 32-bit integer holds, NaN included, truncate to INT32_MIN.
int32_t SimplexFloor(float v);

// Gradient index 0..31 of a corner; wraps modulo 2^32.
int32_t SimplexCornerHash(int32_t seed, int32_t i, int32_t j, int32_t k, int32_t l);

// Roughly −1..1. NaN or infinite input gives 0.
float SimplexNoise4(float x, float y, int32_t seed);

}  // namespace vortelle
