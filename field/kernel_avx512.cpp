// The AVX-512 instance of the field kernel; see simd_level.h.
#include "field/lanes_avx512.h"
#include "field/level_kernels.h"

namespace vortelle {

const LevelKernels& Avx512Kernels() {
  static const LevelKernels kernels = level_kernels::Make<avx512::Lanes>();
  return kernels;
}

}  // namespace vortelle
