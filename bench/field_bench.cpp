// Per-sample cost of the noises and maths for each kernel level this CPU runs
// (the others are reported as skipped).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "field/frame_constants.h"
#include "field/simd_level.h"

namespace vortelle {
namespace {

// Every input and output array has this length, and it is also the count passed to the kernels,
// which get bare pointers: an array of another length would break that match. At 4 bytes a float,
// each array takes 16 KiB.
constexpr int kSamples = 4096;

// The fixed seed makes each call repeatable, so all kernel levels are timed on the same values.
// Callers give each array its own seed; with a shared seed and range, x and y would be identical.
// Values run from lo up to, but not including, hi.
std::vector<float> Uniform(float lo, float hi, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(kSamples);
  for (float& x : v) x = d(random);
  return v;
}

// Sets the label before the check, so that a skipped row still names its level. SkipWithError does
// not leave the calling function, so the caller must return on false, before it fetches or runs
// the level's kernels.
bool UseLevel(benchmark::State& state, SimdLevel level) {
  state.SetLabel(SimdLevelName(level));
  if (SimdLevelSupported(level)) return true;
  state.SkipWithError("level not supported by this CPU");
  return false;
}

// Google Benchmark multiplies the counter by the iterations, divides by the elapsed time and then
// inverts it. With 4096 items and 8192 ns an iteration, 4.096e-6 / 8.192e-6 s is 0.5, which
// inverts to 2 ns per item.
void PerItem(benchmark::State& state, int64_t items) {
  state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(items) * 1e-9,
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_ImprovedNoise4(benchmark::State& state) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  if (!UseLevel(state, level)) return;
  // Filled before the loop, so that generating random numbers is not timed.
  const auto x = Uniform(-100, 100, 1), y = Uniform(-100, 100, 2), z = Uniform(-1, 1, 3), w = Uniform(-1, 1, 4);
  std::vector<float> out(kSamples);
  const LevelKernels& k = KernelsFor(level);
  for (auto _ : state) {
    k.improvedNoise4(x.data(), y.data(), z.data(), w.data(), kSamples, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerItem(state, kSamples);
}

void BM_SimplexNoise4(benchmark::State& state) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  if (!UseLevel(state, level)) return;
  const auto x = Uniform(-100, 100, 5), y = Uniform(-100, 100, 6);
  std::vector<float> out(kSamples);
  const LevelKernels& k = KernelsFor(level);
  for (auto _ : state) {
    k.simplexNoise4(x.data(), y.data(), 1234, kSamples, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerItem(state, kSamples);
}

void BM_SinCos(benchmark::State& state) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  if (!UseLevel(state, level)) return;
  const auto x = Uniform(-200, 200, 7);
  std::vector<float> s(kSamples), c(kSamples);
  const LevelKernels& k = KernelsFor(level);
  for (auto _ : state) {
    // One call fills both arrays, so ns_per_item here is the cost of a sine and cosine pair.
    k.sinCos(x.data(), kSamples, s.data(), c.data());
    benchmark::DoNotOptimize(s.data());
  }
  PerItem(state, kSamples);
}

void BM_Atan2(benchmark::State& state) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  if (!UseLevel(state, level)) return;
  // Both ranges span zero, so the samples fall in all four quadrants. The kernel takes y before x,
  // as std::atan2 does.
  const auto y = Uniform(-2, 2, 8), x = Uniform(-2, 2, 9);
  std::vector<float> out(kSamples);
  const LevelKernels& k = KernelsFor(level);
  for (auto _ : state) {
    k.atan2(y.data(), x.data(), kSamples, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerItem(state, kSamples);
}

void BM_Pow(benchmark::State& state) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  if (!UseLevel(state, level)) return;
  // Bases are never negative and exponents stay positive, so every sample has a real, finite
  // power.
  const auto base = Uniform(0, 1, 10), exponent = Uniform(0.3f, 1, 11);
  std::vector<float> out(kSamples);
  const LevelKernels& k = KernelsFor(level);
  for (auto _ : state) {
    k.pow(base.data(), exponent.data(), kSamples, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  PerItem(state, kSamples);
}

// Passes each level as an integer, which the benchmarks cast back from range(0). Levels are not
// filtered here: UseLevel reports the ones this CPU lacks.
void LevelArgs(benchmark::internal::Benchmark* b) {
  for (SimdLevel level : kSimdLevels) b->Arg(static_cast<int>(level));
}

BENCHMARK(BM_ImprovedNoise4)->Apply(LevelArgs);
BENCHMARK(BM_SimplexNoise4)->Apply(LevelArgs);
BENCHMARK(BM_SinCos)->Apply(LevelArgs);
BENCHMARK(BM_Atan2)->Apply(LevelArgs);
BENCHMARK(BM_Pow)->Apply(LevelArgs);

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
