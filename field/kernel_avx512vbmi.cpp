// The AVX-512 instance with VBMI byte permutes for the noise permutation.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#ifndef VORTELLE_AVX512_NAMESPACE  // the tests' emulated build names its own
#define VORTELLE_AVX512_NAMESPACE avx512vbmi
#endif
#include "field/lanes_avx512.h"
#include "field/level_kernels.h"

#ifndef VORTELLE_AVX512_VBMI
#error "the VBMI unit needs the VBMI flag, or VORTELLE_AVX512_VBMI where the intrinsics are emulated"
#endif

namespace vortelle::VORTELLE_AVX512_NAMESPACE {

const LevelKernels& Kernels() {
  // One vector per operation: the two-vector form (lanes_twice.h) that the
  // SSE2 and AVX2 instances use has not yet been run on an AVX-512 machine, so
  // these instances keep the form whose bytes were checked there.
  static const LevelKernels kernels = level_kernels::Make<Lanes>();
  return kernels;
}

}  // namespace vortelle::VORTELLE_AVX512_NAMESPACE
