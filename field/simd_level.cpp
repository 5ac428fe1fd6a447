#include "field/simd_level.h"

#include <array>
#include <iterator>

namespace vortelle {

// Each defined in its own translation unit, compiled for its level.
#define VORTELLE_DECLARE_KERNELS(enumerator, name, probe) \
  namespace name {                                        \
  const LevelKernels& Kernels();                          \
  }
VORTELLE_SIMD_LEVELS(VORTELLE_DECLARE_KERNELS)
#undef VORTELLE_DECLARE_KERNELS

namespace {

constexpr int kLevelCount = static_cast<int>(std::size(kSimdLevels));

struct LevelEntry {
  const char* name;
  const LevelKernels& (*kernels)();
};
#define VORTELLE_LEVEL_ENTRY(enumerator, name, probe) {#name, &name::Kernels},
constexpr LevelEntry kLevelEntries[] = {VORTELLE_SIMD_LEVELS(VORTELLE_LEVEL_ENTRY)};
#undef VORTELLE_LEVEL_ENTRY

// Which levels this CPU runs, probed once, on first use (thread-safe, as any
// function-local static). Code compiled for a wide level runs only after its
// entry here is true.
const std::array<bool, kLevelCount>& SupportedLevels() {
  static const std::array<bool, kLevelCount> supported = [] {
#if !defined(__EMSCRIPTEN__)
    __builtin_cpu_init();
#endif
#define VORTELLE_LEVEL_PROBE(enumerator, name, probe) static_cast<bool>(probe),
    return std::array<bool, kLevelCount>{VORTELLE_SIMD_LEVELS(VORTELLE_LEVEL_PROBE)};
#undef VORTELLE_LEVEL_PROBE
  }();
  return supported;
}

// The widest level at or below index i that this CPU runs; the first level
// runs everywhere.
int SupportedAtOrBelow(int i) {
  while (i > 0 && !SupportedLevels()[static_cast<size_t>(i)]) --i;
  return i;
}

bool Listed(SimdLevel level) {
  return static_cast<int>(level) >= 0 && static_cast<int>(level) < kLevelCount;
}

}  // namespace

const char* SimdLevelName(SimdLevel level) {
  return Listed(level) ? kLevelEntries[static_cast<int>(level)].name : "unknown";
}

bool SimdLevelSupported(SimdLevel level) {
  return Listed(level) && SupportedLevels()[static_cast<size_t>(level)];
}

SimdLevel BestSimdLevel() { return kSimdLevels[SupportedAtOrBelow(kLevelCount - 1)]; }

const LevelKernels& KernelsFor(SimdLevel level) {
  const int i = static_cast<int>(level);
  return kLevelEntries[SupportedAtOrBelow(i < 0 ? 0 : i >= kLevelCount ? kLevelCount - 1 : i)].kernels();
}

}  // namespace vortelle
