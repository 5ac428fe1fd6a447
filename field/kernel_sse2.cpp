// The SSE2 instance of the field kernel; see simd_level.h.
#include "field/lanes_sse2.h"
#include "field/level_kernels.h"

namespace vortelle {

const LevelKernels& Sse2Kernels() {
  static const LevelKernels kernels = level_kernels::Make<sse2::Lanes>();
  return kernels;
}

}  // namespace vortelle
