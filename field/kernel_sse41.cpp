// The SSE4.1 instance of the field kernel: SSE2's 4 lanes with SSE4.1's
// rounding, blends and 32-bit multiply. One entry of VORTELLE_SIMD_LEVELS
// (simd_level.h).
#define VORTELLE_SSE_NAMESPACE sse41
#include "field/lanes_sse2.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

#ifndef __SSE4_1__
#error "the SSE4.1 unit needs the SSE4.1 flag"
#endif

namespace vortelle::sse41 {

const LevelKernels& Kernels() {
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::sse41
