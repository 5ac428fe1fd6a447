// The instances of the field kernel and how one is chosen. Every instance
// computes the same bits; the widest one the CPU runs is the fastest.
#pragma once

#include <cstdint>

#include "field/frame_constants.h"

namespace vortelle {

enum class SimdLevel : int32_t {
  kScalar = 0,  // one pixel at a time: SampleFluidField's own code
  kSse2 = 1,    // 4 lanes; every x86-64 CPU
  kAvx2 = 2,    // 8 lanes; needs AVX2 and FMA
  kAvx512 = 3,  // 16 lanes; needs AVX-512 F, DQ, BW and VL
  // 16 lanes, and the noise permutation read by byte permutes from registers
  // instead of gathers; also needs AVX-512 VBMI (Ice Lake, Zen 4 and later).
  kAvx512Vbmi = 4,
};
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2,
                                            SimdLevel::kAvx512, SimdLevel::kAvx512Vbmi};

const char* SimdLevelName(SimdLevel level);
// Whether this CPU (and its operating system) runs the level's instructions.
bool SimdLevelSupported(SimdLevel level);
// The widest level this CPU runs. Cheap: the CPU is probed once at load.
SimdLevel BestSimdLevel();

// One instance of the kernel. grayRow gives `count` gray values of a row,
// for columns first, first + 1, ...: the value at column j is the field at
// x = float(j) × rw and the row's y. It writes nothing past gray[count - 1].
struct LevelKernels {
  void (*grayRow)(const FrameConstants& frame, float y, float rw, int32_t first, int32_t count,
                  float* gray);
  // The noises and the maths, element by element over arrays, for tests and benchmarks.
  void (*improvedNoise4)(const float* x, const float* y, const float* z, const float* w, int32_t count,
                         float* out);
  void (*simplexNoise4)(const float* x, const float* y, int32_t seed, int32_t count, float* out);
  void (*sinCos)(const float* x, int32_t count, float* sin_out, float* cos_out);
  void (*atan2)(const float* y, const float* x, int32_t count, float* out);
  void (*pow)(const float* base, const float* exponent, int32_t count, float* out);
  void (*remainder)(const float* x, const float* y, int32_t count, float* out);
};

// The kernels of a level; the level must be supported.
const LevelKernels& KernelsFor(SimdLevel level);

}  // namespace vortelle
