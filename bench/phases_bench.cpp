// The phases of `vortelle render` at 3840×2160, each timed alone at 1, 2 and
// all threads (thread_counts.h), to find what does not shrink with threads:
// loading the plug-in (with its pool of painters), a fresh frame's first
// touch (allocating the frame and faulting its pages in, on the painting
// threads), the render (allocation, first touch and painting: the painting
// is the render less the first touch), and encoding (the pixels' conversion
// and compression into a file in memory's cache) against writing (the same
// through WriteImage: a file beside the target, renamed into place). Wall-
// clock time throughout. Starting the program itself is threads_bench's
// BM_VortelleRender less its BM_RenderCommand.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/zeroed_allocator.h"
#include "thread_counts.h"
#include "writers/file_format.h"
#include "writers/image_output.h"

namespace vortelle {
namespace {

constexpr int32_t kWidth = 3840, kHeight = 2160;

struct Output {
  const char* format;
  int depth;  // in the file
};
constexpr Output kOutputs[] = {{"tiff", 8}, {"png", 8}, {"exr", 32}};

void Label(benchmark::State& state, const std::string& what, int threads) {
  state.SetLabel(what + ", " + std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
}

// One loaded effect per thread count, as a command with --threads loads it.
const LoadedEffect& Effect(int threads) {
  static std::map<int, std::unique_ptr<LoadedEffect>> effects;
  auto& effect = effects[threads];
  if (!effect) effect = std::make_unique<LoadedEffect>(LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, threads));
  return *effect;
}

void BM_Load(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  Label(state, "load", threads);
  for (auto _ : state) benchmark::DoNotOptimize(LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, threads));
}

// A frame's worth of fresh zero pages, each written once, by `threads` threads
// in bands as the painters do.
void BM_FirstTouch(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int bytes_per_pixel = static_cast<int>(state.range(1));
  Label(state, std::to_string(bytes_per_pixel * 2) + "-bit frame", threads);
  const size_t size = size_t{kWidth} * kHeight * static_cast<size_t>(bytes_per_pixel);
  for (auto _ : state) {
    auto* bytes = static_cast<char*>(AllocateZeroed(size));
    std::vector<std::thread> band;
    for (int t = 0; t < threads; ++t)
      band.emplace_back([=] {
        const size_t first = size * static_cast<size_t>(t) / static_cast<size_t>(threads);
        const size_t end = size * static_cast<size_t>(t + 1) / static_cast<size_t>(threads);
        for (size_t i = first; i < end; i += 4096) bytes[i] = 1;
      });
    for (std::thread& t : band) t.join();
    benchmark::DoNotOptimize(bytes);
    FreeZeroed(bytes, size);
  }
}

void BM_Render(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int depth = static_cast<int>(state.range(1));
  Label(state, std::to_string(depth) + "-bit frame", threads);
  const LoadedEffect& effect = Effect(threads);
  const ParamValues values = DefaultValues(effect.decls, kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(RenderEffectFrame(effect, values, kWidth, kHeight, depth));
}

// The file settings and the frame of a BM_Encode or BM_Write case, labelled.
struct FileCase {
  ImageSettings settings;
  PixelFrame frame;
};

FileCase MakeFileCase(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const Output& output = kOutputs[state.range(1)];
  Label(state, std::string(output.format) + " " + std::to_string(output.depth) + "-bit", threads);
  FileCase c;
  c.settings.format = FormatNamed(output.format);
  c.settings.depth = output.depth;
  c.settings.threads = threads;
  const LoadedEffect& effect = Effect(1);
  c.frame = RenderEffectFrame(effect, DefaultValues(effect.decls, kWidth, kHeight), kWidth, kHeight,
                              RenderDepth(c.settings));
  return c;
}

void BM_Encode(benchmark::State& state) {
  const auto [settings, frame] = MakeFileCase(state);
  std::FILE* file = std::tmpfile();
  for (auto _ : state) {
    std::rewind(file);
    if (ftruncate(fileno(file), 0) != 0) return state.SkipWithError("cannot empty the file");
    EncodeImage(file, frame, settings);
    std::fflush(file);
  }
  std::fclose(file);
}

void BM_Write(benchmark::State& state) {
  const auto [settings, frame] = MakeFileCase(state);
  const std::string path = "/tmp/vortelle-phases-bench-" + std::to_string(getpid()) + settings.format->extensions[0];
  for (auto _ : state) WriteImage(path, frame, settings);
  std::remove(path.c_str());
}

void ThreadArgs(benchmark::internal::Benchmark* b) {
  for (int threads : BenchThreadCounts()) b->Args({threads});
}
void FrameArgs(benchmark::internal::Benchmark* b) {
  for (int threads : BenchThreadCounts())
    for (int bytes_per_pixel : {4, 16}) b->Args({threads, bytes_per_pixel});
}
void DepthArgs(benchmark::internal::Benchmark* b) {
  for (int threads : BenchThreadCounts())
    for (int depth : {8, 32}) b->Args({threads, depth});
}
void OutputArgs(benchmark::internal::Benchmark* b) {
  for (int threads : BenchThreadCounts())
    for (int output = 0; output < static_cast<int>(std::size(kOutputs)); ++output) b->Args({threads, output});
}

BENCHMARK(BM_Load)->Apply(ThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FirstTouch)->Apply(FrameArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Render)->Apply(DepthArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Encode)->Apply(OutputArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Apply(OutputArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
