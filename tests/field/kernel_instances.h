// The kernel instances the level tests run: each level of
// VORTELLE_SIMD_LEVELS as the product builds it, and the AVX-512 levels'
// emulated builds (tests/field/emulated/), which run wherever the AVX2 level
// does, so that their bits are checked on machines without AVX-512.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "field/simd_level.h"

namespace vortelle {

// Defined by the emulated builds of kernel_avx512.cpp and kernel_avx512vbmi.cpp.
namespace emulated_avx512 {
const LevelKernels& Kernels();
}
namespace emulated_avx512vbmi {
const LevelKernels& Kernels();
}

namespace testing {

struct KernelInstance {
  SimdLevel level;
  // The level's emulated build; null for the product's own instance.
  const LevelKernels& (*emulated)() = nullptr;
};

inline std::vector<KernelInstance> ProductInstances() {
  std::vector<KernelInstance> instances;
  for (SimdLevel level : kSimdLevels) instances.push_back({level});
  return instances;
}

inline constexpr KernelInstance kEmulatedInstances[] = {
    {SimdLevel::kAvx512, &emulated_avx512::Kernels},
    {SimdLevel::kAvx512Vbmi, &emulated_avx512vbmi::Kernels},
};

inline std::string InstanceName(const KernelInstance& instance) {
  return (instance.emulated != nullptr ? "emulated_" : "") + std::string(SimdLevelName(instance.level));
}

// How the tests' output names a case's instance.
inline void PrintTo(const KernelInstance& instance, std::ostream* os) { *os << InstanceName(instance); }

// Whether this CPU runs the instance: the emulated builds are compiled with
// the AVX2 level's flags.
inline bool InstanceRuns(const KernelInstance& instance) {
  return SimdLevelSupported(instance.emulated != nullptr ? SimdLevel::kAvx2 : instance.level);
}

inline const LevelKernels& InstanceKernels(const KernelInstance& instance) {
  return instance.emulated != nullptr ? instance.emulated() : KernelsFor(instance.level);
}

}  // namespace testing
}  // namespace vortelle
