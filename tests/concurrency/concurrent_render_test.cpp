// Eight threads render different frames through EffectMain at once, each with
// its own records and world, over and over, and each frame's bands spread over
// the effect's one pool of workers; every frame must equal the same frame
// rendered alone. Global and parameter setup stay on the main thread, as a
// host keeps them.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "effect/effect_description.h"
#include "effect/param_ids.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"

namespace vortelle {
namespace {

struct Frame {
  ParamValues values;
  int32_t width, height;
  int depth;
};

// Frames that differ in phase, seed, flow type, depth and size; odd sizes so
// that rows end mid-vector.
std::vector<Frame> DifferentFrames(const LoadedEffect& effect, int count) {
  std::vector<Frame> frames;
  for (int n = 0; n < count; ++n) {
    Frame f;
    f.width = 61 + 29 * n;
    f.height = 40 + 23 * (n % 4);  // one to seven bands
    f.depth = 8 << (n % 3);
    f.values = DefaultValues(effect.decls, f.width, f.height);
    f.values[kAnimationPhase] = {45.0 * n + 0.5};
    f.values[kRandomSeed] = {static_cast<double>(n * 1237 % 10000)};
    f.values[kFlowType] = {static_cast<double>(1 + n % 3)};
    f.values[kFlowAngle] = {-30.0 * n};
    frames.push_back(f);
  }
  return frames;
}

TEST(ConcurrentRender, EightThreadsRenderTheirOwnFramesAsIfAlone) {
  // Three workers, fewer than the renders in flight, so their bands queue.
  const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, 3);  // main thread only
  ASSERT_TRUE(effect.threadedRendering);
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  const std::vector<Frame> frames = DifferentFrames(effect, kThreads);

  std::vector<PixelFrame> alone;
  for (const Frame& f : frames) alone.push_back(RenderEffectFrame(effect, f.values, f.width, f.height, f.depth));

  std::atomic<int> ready{0};
  std::vector<int> mismatches(kThreads, 0);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < kThreads) std::this_thread::yield();  // start together
      for (int round = 0; round < kRounds; ++round) {
        // Each thread walks the frames from its own starting point, so the
        // same frame is also rendered by several threads at once.
        const Frame& f = frames[(t + round) % kThreads];
        const PixelFrame got = RenderEffectFrame(effect, f.values, f.width, f.height, f.depth);
        if (got.bytes != alone[(t + round) % kThreads].bytes) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(0, mismatches[t]) << "thread " << t;
  std::printf("%d threads x %d rounds: %d frames in %.3f s, all compared byte for byte\n", kThreads,
              kRounds, kThreads * kRounds, seconds);
}

// A caller cancels one render from its own thread while another render
// shares the pool: the one stops with RenderCanceled, the other is whole.
TEST(ConcurrentRender, ARenderCanceledFromAnotherThreadStopsAndLeavesTheOthersWhole) {
  const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, 2);
  const std::vector<Frame> frames = DifferentFrames(effect, 2);
  const PixelFrame alone = RenderEffectFrame(effect, frames[1].values, 300, 200, 8);

  std::atomic<bool> cancel{false}, started{false};
  RenderControl control;
  control.cancel = [&] { return cancel.load(); };
  control.progress = [&](int32_t, int32_t) {  // holds its painter until the cancel
    started = true;
    while (!cancel) std::this_thread::yield();
  };
  bool canceled = false;
  std::thread doomed([&] {
    try {
      RenderEffectFrame(effect, frames[0].values, 1500, 1000, 8, &control);
    } catch (const RenderCanceled&) {
      canceled = true;
    }
  });
  PixelFrame other;
  std::thread whole([&] { other = RenderEffectFrame(effect, frames[1].values, 300, 200, 8); });
  while (!started) std::this_thread::yield();
  cancel = true;
  doomed.join();
  whole.join();
  EXPECT_TRUE(canceled);
  EXPECT_EQ(other.bytes, alone.bytes);
}

}  // namespace
}  // namespace vortelle
