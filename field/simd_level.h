// The instances of the field kernel and how one is chosen. Every instance
// computes the same bits; the widest one the CPU runs is the fastest.
#pragma once

#include <cstdint>

#include "field/frame_constants.h"

namespace vortelle {

// Every instance of the field kernel, narrowest first, as
//   X(enumerator, name, whether this CPU and its operating system run it).
// `name` is the instance's namespace and file: kernel_<name>.cpp defines
// vortelle::<name>::Kernels(). To add an instruction set, add a line here, its
// kernel_<name>.cpp, and a vortelle_kernel_level(<name> flags...) line in
// field/CMakeLists.txt; the level choice, the tests and the benchmarks take
// their levels from this list. The probes run once, in simd_level.cpp
// (__builtin_cpu_supports also asks whether the operating system saves the
// wide registers).
#if defined(__EMSCRIPTEN__)
// The web module (web/): no CPU to probe. Its SIMD build runs the SSE2
// instance with emscripten's intrinsics over wasm SIMD128; the page loads the
// scalar build where the browser lacks SIMD128.
#if defined(__wasm_simd128__)
#define VORTELLE_SIMD_LEVELS(X) X(kScalar, scalar, true) X(kSse2, sse2, true)
#else
#define VORTELLE_SIMD_LEVELS(X) X(kScalar, scalar, true)
#endif
#else
#define VORTELLE_SIMD_LEVELS(X)                                                                 \
  /* One pixel at a time: SampleFluidField's own code. */                                       \
  X(kScalar, scalar, true)                                                                      \
  /* 4 lanes; every x86-64 CPU. */                                                              \
  X(kSse2, sse2, true)                                                                          \
  /* 4 lanes, with SSE4.1's rounding, blends and 32-bit multiply (every x86-64 CPU since     \
     about 2008, among them low-power parts without AVX2). */                                \
  X(kSse41, sse41, __builtin_cpu_supports("sse4.1"))                                           \
  /* 8 lanes. */                                                                                \
  X(kAvx2, avx2, __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))               \
  /* 16 lanes, masks in mask registers. */                                                      \
  X(kAvx512, avx512,                                                                            \
    __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&                  \
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))               \
  /* 16 lanes, and the noise permutation read by byte permutes from registers instead of     \
     gathers (Ice Lake, Zen 4 and later). */                                                    \
  X(kAvx512Vbmi, avx512vbmi,                                                                    \
    __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&                  \
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&             \
        __builtin_cpu_supports("avx512vbmi"))
#endif

#define VORTELLE_LEVEL_ENUMERATOR(enumerator, name, probe) enumerator,
enum class SimdLevel : int32_t { VORTELLE_SIMD_LEVELS(VORTELLE_LEVEL_ENUMERATOR) };
#undef VORTELLE_LEVEL_ENUMERATOR

#define VORTELLE_LEVEL_VALUE(enumerator, name, probe) SimdLevel::enumerator,
inline constexpr SimdLevel kSimdLevels[] = {VORTELLE_SIMD_LEVELS(VORTELLE_LEVEL_VALUE)};
#undef VORTELLE_LEVEL_VALUE

const char* SimdLevelName(SimdLevel level);
// Whether this CPU (and its operating system) runs the level's instructions.
bool SimdLevelSupported(SimdLevel level);
// The widest level this CPU runs. Cheap: the CPU is probed once, on first use.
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
  void (*fmod)(const float* x, const float* y, int32_t count, float* out);
  void (*fmodTwoPi)(const float* x, int32_t count, float* out);
};

// The kernels of a level. A level the CPU lacks falls back to the widest one
// below it; a value past the list counts as the last level, one before it as
// the first.
const LevelKernels& KernelsFor(SimdLevel level);

}  // namespace vortelle
