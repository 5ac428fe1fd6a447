// A 1920×1080 frame rendered through the plug-in binary, against writing it
// to PNG and EXR the way vortelle does, in the same run: the writers should
// cost a small part of a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cli/image_output.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"

namespace vortelle {
namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;

const LoadedEffect& Effect() {
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  return effect;
}

PixelFrame Frame(int depth) {
  return RenderEffectFrame(Effect(), DefaultValues(Effect().decls, kWidth, kHeight), kWidth, kHeight, depth);
}

void BM_Render(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const ParamValues values = DefaultValues(Effect().decls, kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(RenderEffectFrame(Effect(), values, kWidth, kHeight, depth));
}

void BM_Write(benchmark::State& state, const char* extension) {
  const PixelFrame frame = Frame(static_cast<int>(state.range(0)));
  const std::string path = "/tmp/vortelle-output-bench" + std::string(extension);
  for (auto _ : state) WriteImage(path, frame);
  std::remove(path.c_str());
}

BENCHMARK(BM_Render)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, png, ".png")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, exr, ".exr")->Arg(32)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
