// The AVX-512 instance of the field kernel: 32 lanes, two vectors of 16 per
// operation, compiled with AVX-512 F, DQ, BW and VL.
// One entry of VORTELLE_SIMD_LEVELS (simd_level.h).
#include "field/lanes_avx512.h"
#include "field/lanes_twice.h"
#include "field/level_kernels.h"

namespace vortelle::VORTELLE_AVX512_NAMESPACE {

const LevelKernels& Kernels() {
  // Two vectors per operation (lanes_twice.h): two independent chains in
  // flight, which AVX-512's 32 registers hold with few spills.
  static const LevelKernels kernels = level_kernels::Make<Twice<Lanes>>();
  return kernels;
}

}  // namespace vortelle::VORTELLE_AVX512_NAMESPACE
