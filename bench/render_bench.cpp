// ns per pixel of RenderFrame at 1920×1080 for each flow type and depth, with
// each kernel level this CPU runs forced in turn (scalar included). The
// parameters are the effect's defaults except Flow Angle 30 and Animation
// Phase 45; BM_RenderFrameCurve sets Sharpness Density 0.75, which adds the
// power curve of the sharpness map (density 0.5, the default, skips it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "field/simd_level.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

constexpr A_long kWidth = 1920, kHeight = 1080;

struct Depth {
  const char* name;
  PF_PixelFormat code;
  int bytes_per_pixel;
};
constexpr Depth kDepths[] = {{"8bit", PF_PixelFormat_ARGB32, 4},
                             {"16bit", PF_PixelFormat_ARGB64, 8},
                             {"float", PF_PixelFormat_ARGB128, 16}};
const char* const kFlows[] = {"", "Directional", "Swirl", "Turbulence"};

void RenderFrames(benchmark::State& state, double density) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  const A_long flow_item = static_cast<A_long>(state.range(1));
  const Depth& depth = kDepths[state.range(2)];
  state.SetLabel(std::string(SimdLevelName(level)) + " " + kFlows[flow_item] + " " + depth.name +
                 (density != 0.5 ? " density " + std::to_string(density).substr(0, 4) : ""));
  if (!SimdLevelSupported(level)) {
    state.SkipWithError("level not supported by this CPU");
    return;
  }
  testing::ParamSet params;
  params.SetFloat(kScale, 5.0);
  params.SetFloat(kBaseNoiseScale, 2.0);
  params.SetFlowType(flow_item);
  params.SetAngle(kFlowAngle, testing::ToFixed(30));
  params.SetFloat(kFlowStrength, 3.0);
  params.SetFloat(kFlowScale, 5.0);
  params.SetFloat(kMaximumSharpness, 0.8);
  params.SetFloat(kSharpnessDensity, density);
  params.SetFloat(kSharpnessMapScale, 2.0);
  params.SetFloat(kContrast, 1.0);
  params.SetAngle(kAnimationPhase, testing::ToFixed(45));
  const A_long rowbytes = kWidth * depth.bytes_per_pixel;
  std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * kHeight);
  PF_LayerDef world = testing::MakeWorld(pixels.data(), kWidth, kHeight, rowbytes);
  testing::FakeHost host;
  host.pixel_format = depth.code;
  for (auto _ : state) {
    RenderFrame(&host.in_data, params.array(), &world, level);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * 1e-9,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_RenderFrame(benchmark::State& state) { RenderFrames(state, 0.5); }
void BM_RenderFrameCurve(benchmark::State& state) { RenderFrames(state, 0.75); }

void Args(benchmark::internal::Benchmark* b) {
  for (SimdLevel level : kSimdLevels)
    for (int flow = 1; flow <= 3; ++flow)
      for (int depth = 0; depth < 3; ++depth) b->Args({static_cast<int>(level), flow, depth});
}

void EightBitArgs(benchmark::internal::Benchmark* b) {
  for (SimdLevel level : kSimdLevels)
    for (int flow = 1; flow <= 3; ++flow) b->Args({static_cast<int>(level), flow, 0});
}

BENCHMARK(BM_RenderFrame)->Apply(Args)->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_RenderFrameCurve)->Apply(EightBitArgs)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
