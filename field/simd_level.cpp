#include "field/simd_level.h"

namespace vortelle {

// Each defined in its own translation unit, compiled for its level.
const LevelKernels& ScalarKernels();
const LevelKernels& Sse2Kernels();
const LevelKernels& Avx2Kernels();
const LevelKernels& Avx512Kernels();
const LevelKernels& Avx512VbmiKernels();

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kScalar: return "scalar";
    case SimdLevel::kSse2: return "sse2";
    case SimdLevel::kAvx2: return "avx2";
    case SimdLevel::kAvx512: return "avx512";
    case SimdLevel::kAvx512Vbmi: return "avx512vbmi";
  }
  return "unknown";
}

bool SimdLevelSupported(SimdLevel level) {
  // The probe (run once at load) also asks the operating system whether it
  // saves the wide registers.
  __builtin_cpu_init();
  switch (level) {
    case SimdLevel::kScalar:
    case SimdLevel::kSse2:
      return true;
    case SimdLevel::kAvx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::kAvx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
    case SimdLevel::kAvx512Vbmi:
      return SimdLevelSupported(SimdLevel::kAvx512) && __builtin_cpu_supports("avx512vbmi");
  }
  return false;
}

SimdLevel BestSimdLevel() {
  if (SimdLevelSupported(SimdLevel::kAvx512Vbmi)) return SimdLevel::kAvx512Vbmi;
  if (SimdLevelSupported(SimdLevel::kAvx512)) return SimdLevel::kAvx512;
  if (SimdLevelSupported(SimdLevel::kAvx2)) return SimdLevel::kAvx2;
  return SimdLevel::kSse2;
}

const LevelKernels& KernelsFor(SimdLevel level) {
  // A level the CPU lacks falls back to the widest one below it.
  switch (level) {
    case SimdLevel::kAvx512Vbmi:
      if (SimdLevelSupported(SimdLevel::kAvx512Vbmi)) return Avx512VbmiKernels();
      [[fallthrough]];
    case SimdLevel::kAvx512:
      if (SimdLevelSupported(SimdLevel::kAvx512)) return Avx512Kernels();
      [[fallthrough]];
    case SimdLevel::kAvx2:
      if (SimdLevelSupported(SimdLevel::kAvx2)) return Avx2Kernels();
      [[fallthrough]];
    case SimdLevel::kSse2:
      return Sse2Kernels();
    case SimdLevel::kScalar:
      break;
  }
  return ScalarKernels();
}

}  // namespace vortelle
