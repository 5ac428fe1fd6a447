/*
 * Builds the frame's lookup tables for the z and w part of the noise, and runs the noise kernel on
 * one lane for the scalar functions. The gradient tables are filled by the kernel's own term
 * function.
 */
#include "field/improved_noise.h"

#include "field/lanes_scalar.h"
#include "field/noise_kernel.h"
#include "field/noise_permutation.h"

namespace vortelle {

const int32_t (&NoisePermutation)[512] = kNoisePermutationTables.wide;

PhaseHashTables MakePhaseHashTables(uint32_t z_cell, uint32_t w_cell) {
  PhaseHashTables t{};
  uint32_t by_value[256] = {};  // byte 2k + l of entry u
  for (uint32_t u = 0; u < 256; ++u)
    for (uint32_t k = 0; k < 2; ++k)
      for (uint32_t l = 0; l < 2; ++l) {
        // Both cells must be at most 255: the largest index is then 255 + 255 + 1 = 511, the
        // table's last entry.
        const uint32_t hash = static_cast<uint32_t>(
            NoisePermutation[static_cast<uint32_t>(NoisePermutation[u + z_cell + k]) + w_cell + l]);
        by_value[u] |= hash << (8 * (2 * k + l));
        t.byOffset[2 * k + l][u] = static_cast<uint8_t>(hash);
      }
  // Folds in one more permutation step: byCell is indexed before that lookup, byOffset by its
  // result.
  for (uint32_t v = 0; v < 512; ++v) t.byCell[v] = by_value[NoisePermutation[v]];
  return t;
}

PhaseGradientTerms MakePhaseGradientTerms(const float (&z)[2], const float (&w)[2]) {
  PhaseGradientTerms t{};
  for (int k = 0; k < 2; ++k)
    for (int l = 0; l < 2; ++l) {
      for (uint32_t n = 0; n < 32; ++n) t.third[k][l][n] = noise_kernel::GradThirdTerm<ScalarLanes>(n, z[k], w[l]);
      // Keeps every fourth term, so e = 5 copies n = 20; the hash's two lowest bits must not
      // affect the third term.
      for (uint32_t e = 0; e < 8; ++e) t.byRowAndSign[k][l][e] = t.third[k][l][e << 2];
    }
  return t;
}

float QuinticFade(float t) { return noise_kernel::QuinticFade<ScalarLanes>(t); }

float ImprovedGrad4(int32_t hash, float x, float y, float z, float w) {
  return noise_kernel::ImprovedGrad4<ScalarLanes>(static_cast<uint32_t>(hash), x, y, z, w);
}

float ImprovedNoise4(float x, float y, float z, float w) {
  return noise_kernel::ImprovedNoise4<ScalarLanes>(x, y, z, w);
}

}  // namespace vortelle
