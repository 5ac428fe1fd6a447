// The AVX2 instance of the field kernel; see simd_level.h.
#include "field/lanes_avx2.h"
#include "field/level_kernels.h"

namespace vortelle {

const LevelKernels& Avx2Kernels() {
  static const LevelKernels kernels = level_kernels::Make<avx2::Lanes>();
  return kernels;
}

}  // namespace vortelle
