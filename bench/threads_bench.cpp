// One frame on 1, 2 and all threads (thread_counts.h), 1920×1080 and 3840×2160 (8-bit, the effect's
// defaults): through EffectMain in process, with the host library's pool
// behind the iteration suite and the world allocated once; and through the
// built `vortelle render` as a user runs it (loading the plug-in, rendering,
// writing the file: 8-bit PNG, and at 3840×2160 also 16-bit PNG and 8-, 16-
// and 32-bit zip TIFF); and through the same command run in this process
// (RunCommand), which is all of it but what the system does to start and end
// a program. Both also render a 16×16 frame: the part of every command that
// does not shrink with threads. Wall-clock time: the painting and the
// encoding happen on several threads. And a measure of the machine itself,
// for reading the others: wide arithmetic on one core, on two and on all.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "thread_counts.h"
#include "cli/command.h"
#include "host_library/iterate_suite.h"
#include "host_library/thread_pool.h"
#include "plugin/entry_points.h"
#include "tests/fake_host/fake_host.h"

extern char** environ;

namespace vortelle {
namespace {

struct Size {
  A_long width, height;
};
// The last, a frame too small to take any time, is the render commands'
// floor: what a command costs whatever it paints.
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}, {16, 16}};
constexpr int kFloorSize = static_cast<int>(std::size(kSizes)) - 1;

void SetLabels(benchmark::State& state, const Size& size, int threads) {
  state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                 std::to_string(threads) + (threads == 1 ? " thread" : " threads"));
}

void BM_EffectMain(benchmark::State& state) {
  const Size& size = kSizes[state.range(0)];
  const int threads = static_cast<int>(state.range(1));
  SetLabels(state, size, threads);
  ThreadPool pool(threads);
  const IteratePoolScope scope(&pool);
  testing::FakeHost host;
  host.iterate_suite = HostIterateSuite();
  testing::ParamSet params;
  const A_long rowbytes = size.width * 4;
  std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * static_cast<size_t>(size.height));
  PF_LayerDef world = testing::MakeWorld(pixels.data(), size.width, size.height, rowbytes);
  for (auto _ : state) {
    if (EffectMain(PF_Cmd_RENDER, &host.in_data, &host.out_data, params.array(), &world, nullptr) != PF_Err_NONE)
      state.SkipWithError("EffectMain failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

// Runs vortelle and waits for it; false when it could not run or failed.
bool RunVortelle(const std::vector<std::string>& args) {
  std::vector<std::string> command{VORTELLE_CLI};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Output {
  const char* file;
  const char* depth;
};
constexpr Output kOutputs[] = {{"frame.png", "8"}, {"frame.png", "16"}, {"frame.tif", "8"}, {"frame.tif", "16"},
                               {"frame.tif", "32"}};

// The benchmark's render command (size, threads and file from its arguments)
// after `vortelle`, writing into folder; labels the benchmark with it.
std::vector<std::string> RenderCommandArgs(benchmark::State& state, const std::string& folder) {
  const Size& size = kSizes[state.range(0)];
  const int threads = static_cast<int>(state.range(1));
  const Output& output = kOutputs[state.range(2)];
  state.SetLabel(std::to_string(size.width) + "x" + std::to_string(size.height) + ", " + std::to_string(threads) +
                 (threads == 1 ? " thread, " : " threads, ") + output.file + " " + output.depth + "-bit");
  return {"render", "--quiet", "--threads", std::to_string(threads), "--width", std::to_string(size.width),
          "--height", std::to_string(size.height), "--depth", output.depth, "-o", folder + "/" + output.file};
}

// A folder of this process's own under the temporary folder, removed with it.
struct BenchFolder {
  explicit BenchFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() { std::filesystem::remove_all(path); }
  std::string path;
};

void BM_VortelleRender(benchmark::State& state) {
  const BenchFolder folder("vortelle-bench");
  const std::vector<std::string> args = RenderCommandArgs(state, folder.path);
  for (auto _ : state)
    if (!RunVortelle(args)) state.SkipWithError("vortelle render failed");
}

// BM_VortelleRender's command through RunCommand in this process: starting
// vortelle (exec, loading its shared libraries) and the system's teardown of
// it are left out; loading the plug-in, rendering and writing are not.
void BM_RenderCommand(benchmark::State& state) {
  const BenchFolder folder("vortelle-bench-in-process");
  std::vector<std::string> args = RenderCommandArgs(state, folder.path);
  args.insert(args.begin(), {"vortelle", "--plugin", VORTELLE_PLUGIN_SO});
  for (auto _ : state)
    if (RunCommand(args, {}) != 0) state.SkipWithError("the render command failed");
}

// A fixed amount of vector multiplies and adds in eight independent chains,
// 512 bits wide where the CPU has AVX-512 (the width of the fastest kernels),
// else 256, on 1, 2 and all threads at once. The time is per piece of work, so
// two cores that each do as much as one alone take half the one-thread
// time. On some machines each core running 512-bit work is slower while the
// other runs it too, and then neither painting nor the whole command can
// scale better than this does.
typedef float Floats16 __attribute__((vector_size(64)));
typedef float Floats8 __attribute__((vector_size(32)));
// Inlined, so that it is compiled for the instruction set of its caller.
template <class Vector>
[[gnu::always_inline]] inline float WideArithmetic() {
  constexpr int kLanes = sizeof(Vector) / sizeof(float);
  Vector chains[8];
  for (int c = 0; c < 8; ++c)
    for (int lane = 0; lane < kLanes; ++lane) chains[c][lane] = 0.5f + 0.01f * static_cast<float>(c + lane);
  const Vector grow = Vector{} + 1.0001f, shrink = Vector{} + 0.9999f;
  for (int i = 0; i < 20'000'000; ++i)
    for (int c = 0; c < 8; ++c) chains[c] = c % 2 ? chains[c] * grow : chains[c] + shrink;
  float sum = 0;
  for (int c = 0; c < 8; ++c) sum += chains[c][0];
  return sum;
}
__attribute__((target("avx512f"))) float WideArithmetic512() { return WideArithmetic<Floats16>(); }
__attribute__((target("avx2"))) float WideArithmetic256() { return WideArithmetic<Floats8>(); }

void BM_WideArithmetic(benchmark::State& state) {
  const bool avx512 = __builtin_cpu_supports("avx512f");
  if (!avx512 && !__builtin_cpu_supports("avx2")) return state.SkipWithError("no AVX2");
  state.SetLabel(avx512 ? "512-bit" : "256-bit");
  for (auto _ : state) benchmark::DoNotOptimize(avx512 ? WideArithmetic512() : WideArithmetic256());
}

void Args(benchmark::internal::Benchmark* b) {
  for (int size = 0; size < kFloorSize; ++size)
    for (int threads : BenchThreadCounts()) b->Args({size, threads});
}

void RenderArgs(benchmark::internal::Benchmark* b) {
  for (int size = 0; size < kFloorSize; ++size)
    for (int threads : BenchThreadCounts()) b->Args({size, threads, 0});
  for (int output = 1; output < 5; ++output)
    for (int threads : BenchThreadCounts()) b->Args({1, threads, output});
  for (int threads : BenchThreadCounts()) b->Args({kFloorSize, threads, 0});
}

BENCHMARK(BM_EffectMain)->Apply(Args)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_VortelleRender)->Apply(RenderArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_RenderCommand)->Apply(RenderArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
void WideArithmeticThreads(benchmark::internal::Benchmark* b) {
  for (int threads : BenchThreadCounts()) b->Threads(threads);
}

BENCHMARK(BM_WideArithmetic)->Apply(WideArithmeticThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vortelle

BENCHMARK_MAIN();
