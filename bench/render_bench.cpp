// ns per pixel of RenderFrame at 1920×1080 for each flow type and depth, with
// each kernel level this CPU runs forced in turn (scalar included). The
// parameters are the effect's defaults except Flow Angle 30 and Animation
// Phase 45; BM_RenderFrameCurve sets Sharpness Density 0.75, which adds the
// power curve of the sharpness map (the default density skips it).
#include <benchmark/benchmark.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "effect_api/pixel_layout.h"
#include "field/simd_level.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

constexpr A_long kWidth = 1920, kHeight = 1080;

const char* const kDepthNames[] = {"8bit", "16bit", "float"};  // kWorldDepths' order
const char* const kFlows[] = {"", "Directional", "Swirl", "Turbulence"};

// `density`: a Sharpness Density in place of the default one.
void RenderFrames(benchmark::State& state, std::optional<double> density) {
  const SimdLevel level = static_cast<SimdLevel>(state.range(0));
  const A_long flow_item = static_cast<A_long>(state.range(1));
  const WorldDepth& depth = kWorldDepths[state.range(2)];
  state.SetLabel(std::string(SimdLevelName(level)) + " " + kFlows[flow_item] + " " + kDepthNames[state.range(2)] +
                 (density ? " density " + std::to_string(*density).substr(0, 4) : ""));
  if (!SimdLevelSupported(level)) {
    state.SkipWithError("level not supported by this CPU");
    return;
  }
  testing::ParamSet params;  // the defaults, but for these
  params.SetFlowType(flow_item);
  params.SetAngle(kFlowAngle, testing::ToFixed(30));
  if (density) params.SetFloat(kSharpnessDensity, *density);
  params.SetAngle(kAnimationPhase, testing::ToFixed(45));
  const A_long rowbytes = kWidth * depth.bytes_per_pixel;
  std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * kHeight);
  PF_LayerDef world = testing::MakeWorld(pixels.data(), kWidth, kHeight, rowbytes);
  testing::FakeHost host;
  host.pixel_format = depth.format;
  for (auto _ : state) {
    RenderFrame(&host.in_data, params.array(), &world, level);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * 1e-9,
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_RenderFrame(benchmark::State& state) { RenderFrames(state, std::nullopt); }
void BM_RenderFrameCurve(benchmark::State& state) { RenderFrames(state, 0.75); }

void Args(benchmark::internal::Benchmark* b) {
  for (SimdLevel level : kSimdLevels)
    for (int flow = 1; flow <= 3; ++flow)
      for (int depth = 0; depth < static_cast<int>(std::size(kWorldDepths)); ++depth)
        b->Args({static_cast<int>(level), flow, depth});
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
