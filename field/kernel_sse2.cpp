// The SSE2 instance of the field kernel: 4 lanes, the x86-64 baseline.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_sse2.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

namespace vortelle::sse2 {

const LevelKernels& Kernels() {
  // Rows in blocks of eight vectors, not four: measured faster at SSE2 (its
  // floor and 32-bit multiply are sequences), not at SSE4.1.
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>, 8>();
  return kernels;
}

}  // namespace vortelle::sse2
