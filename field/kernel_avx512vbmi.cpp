// The AVX-512 instance with VBMI byte permutes for the noise permutation; see simd_level.h.
#define VORTELLE_AVX512_NAMESPACE avx512vbmi
#include "field/lanes_avx512.h"
#include "field/level_kernels.h"

namespace vortelle {

const LevelKernels& Avx512VbmiKernels() {
  static const LevelKernels kernels = level_kernels::Make<avx512vbmi::Lanes>();
  return kernels;
}

}  // namespace vortelle
