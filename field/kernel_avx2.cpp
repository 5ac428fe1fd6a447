// The AVX2 instance of the field kernel: 8 lanes, compiled with AVX2 and FMA.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_avx2.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

namespace vortelle::avx2 {

const LevelKernels& Kernels() {
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::avx2
