// The AVX-512 instance of the field kernel: 16 lanes, compiled with AVX-512
// F, DQ, BW and VL.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_avx512.h"
#include "field/level_kernels.h"

namespace vortelle::VORTELLE_AVX512_NAMESPACE {

const LevelKernels& Kernels() {
  // One vector per operation: the two-vector form (lanes_twice.h) that the
  // SSE2 and AVX2 instances use has not yet been run on an AVX-512 machine, so
  // these instances keep the form whose bytes were checked there.
  static const LevelKernels kernels = level_kernels::Make<Lanes>();
  return kernels;
}

}  // namespace vortelle::VORTELLE_AVX512_NAMESPACE
