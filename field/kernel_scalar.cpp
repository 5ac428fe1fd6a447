// The one-lane instance of the field kernel, the reference the others match;
// compiled for the x86-64 baseline.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_scalar.h"
#include "field/level_kernels.h"

namespace vortelle::scalar {

const LevelKernels& Kernels() {
  static const LevelKernels kernels = level_kernels::Make<ScalarLanes>();
  return kernels;
}

}  // namespace vortelle::scalar
