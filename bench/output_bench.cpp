// A 1920×1080 frame rendered through the plug-in binary, against writing it
// in each format and depth vortelle writes, the way vortelle does, in the
// same run: writing should cost less than rendering.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "writers/image_output.h"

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

void BM_Write(benchmark::State& state, const char* format, const char* compression) {
  ImageSettings settings;
  settings.format = FormatNamed(format);
  settings.depth = static_cast<int>(state.range(0));
  settings.compression = compression;
  const PixelFrame frame = Frame(RenderDepth(settings));
  const std::string path = std::string("/tmp/vortelle-output-bench") + settings.format->extensions[0];
  for (auto _ : state) WriteImage(path, frame, settings);
  std::remove(path.c_str());
}

BENCHMARK(BM_Render)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, png, "png", "")->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, exr_zip, "exr", "zip")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, exr_piz, "exr", "piz")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, exr_dwaa, "exr", "dwaa")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, exr_none, "exr", "none")->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, tiff_zip, "tiff", "zip")->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, tiff_lzw, "tiff", "lzw")->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, tiff_none, "tiff", "none")->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, jpeg, "jpeg", "")->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
