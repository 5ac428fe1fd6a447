// The AVX-512 instance with VBMI byte permutes for the noise permutation.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#define VORTELLE_AVX512_NAMESPACE avx512vbmi
#include "field/lanes_avx512.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

namespace vortelle::avx512vbmi {

const LevelKernels& Kernels() {
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::avx512vbmi
