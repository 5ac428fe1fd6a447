// The AVX-512 instance of the field kernel: 16 lanes, compiled with AVX-512
// F, DQ, BW and VL.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_avx512.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

namespace vortelle::avx512 {

const LevelKernels& Kernels() {
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::avx512
