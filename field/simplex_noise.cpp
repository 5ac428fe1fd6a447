/*
 * Gives the noise kernel's templates plain one-value entry points by instantiating them with
 * ScalarLanes. The gradient table and the corner hash are instead put together here from the
 * kernel's own constants, so a change to those reaches both.
 */
#include "field/simplex_noise.h"

#include "field/lanes_scalar.h"
#include "field/noise_kernel.h"

namespace vortelle {

const float SimplexGradients[32][4] = {
#define ROW(n)                                                                        \
  {noise_kernel::kSimplexGradientColumns.axis[0][n], noise_kernel::kSimplexGradientColumns.axis[1][n], \
   noise_kernel::kSimplexGradientColumns.axis[2][n], noise_kernel::kSimplexGradientColumns.axis[3][n]}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),
    ROW(8),  ROW(9),  ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15),
    ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21), ROW(22), ROW(23),
    ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30), ROW(31),
#undef ROW
};

float SimplexGradientComponent(int32_t index, int axis) {
  // The mask wraps the index into the table's 32 rows: 32 reads as 0 and −1 as 31.
  return noise_kernel::GradientComponent<ScalarLanes>(static_cast<uint32_t>(index) & 31u, axis);
}

int32_t SimplexFloor(float v) {
  return static_cast<int32_t>(noise_kernel::SimplexFloor<ScalarLanes>(v));
}

int32_t SimplexCornerHash(int32_t seed, int32_t i, int32_t j, int32_t k, int32_t l) {
  using noise_kernel::kCellFactor;
  // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be; a cell of
  // −1 subtracts its factor.
  const uint32_t h = static_cast<uint32_t>(seed) * noise_kernel::kSeedFactor +
                     static_cast<uint32_t>(i) * kCellFactor[0] + static_cast<uint32_t>(j) * kCellFactor[1] +
                     static_cast<uint32_t>(k) * kCellFactor[2] + static_cast<uint32_t>(l) * kCellFactor[3];
  // Bits 13 to 17 are folded into the low five, which alone would repeat for cells 32 apart; h =
  // 0x2003 gives 3 ^ 1 = 2.
  return static_cast<int32_t>((h ^ (h >> 13)) & 31u);
}

float SimplexNoise4(float x, float y, int32_t seed) {
  return noise_kernel::SimplexNoise4<ScalarLanes>(x, y, seed);
}

}  // namespace vortelle
