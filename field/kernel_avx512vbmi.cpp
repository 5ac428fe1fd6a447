// The AVX-512 instance with VBMI byte permutes for the noise permutation.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#ifndef VORTELLE_AVX512_NAMESPACE  // the tests' emulated build names its own
#define VORTELLE_AVX512_NAMESPACE avx512vbmi
#endif
#include "field/lanes_avx512.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

#ifndef VORTELLE_AVX512_VBMI
#error "the VBMI unit needs the VBMI flag, or VORTELLE_AVX512_VBMI where the intrinsics are emulated"
#endif

namespace vortelle::VORTELLE_AVX512_NAMESPACE {

const LevelKernels& Kernels() {
  // Two vectors per operation (lanes_twice.h): two independent chains in
  // flight, which AVX-512's 32 registers hold with few spills.
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::VORTELLE_AVX512_NAMESPACE
