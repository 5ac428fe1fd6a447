// The host library against the real plug-in binary: what it reads out of the
// declarations, and the pinned frames rendered from values as a user sets them.
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"
#include "tests/host_library/param_index.h"
#include "tests/golden/golden_frames.h"

namespace vortelle {
namespace {

const LoadedEffect& Plugin() {
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  return effect;
}

int IndexOf(const std::string& name) { return testing::ParamIndex(Plugin().decls, name); }

// Every parameter away from its default, the offset and angles off whole units.
ParamValues Unusual(int32_t width, int32_t height) {
  ParamValues values = DefaultValues(Plugin().decls, width, height);
  values[IndexOf("Offset")] = {10.25, -3.5};
  values[IndexOf("Scale")] = {3.7};
  values[IndexOf("Base Noise Scale")] = {1.3};
  values[IndexOf("Flow Type")] = {2};
  values[IndexOf("Flow Angle")] = {30.3};
  values[IndexOf("Flow Strength")] = {4.2};
  values[IndexOf("Flow Scale")] = {2.1};
  values[IndexOf("Maximum Sharpness")] = {0.6};
  values[IndexOf("Sharpness Density")] = {0.35};
  values[IndexOf("Sharpness Map Scale")] = {3.3};
  values[IndexOf("Contrast")] = {1.7};
  values[IndexOf("Random Seed")] = {17};
  values[IndexOf("Animation Phase")] = {123.4};
  return values;
}

// A pinned frame's values as a user sets them.
ParamValues GoldenValues(const golden::GoldenFrame& f) {
  ParamValues values = DefaultValues(Plugin().decls, f.width, f.height);
  values[IndexOf("Offset")] = {f.offsetX, f.offsetY};
  values[IndexOf("Scale")] = {f.scale};
  values[IndexOf("Base Noise Scale")] = {f.baseNoiseScale};
  values[IndexOf("Flow Type")] = {static_cast<double>(f.flowType)};
  values[IndexOf("Flow Angle")] = {f.flowAngle};
  values[IndexOf("Flow Strength")] = {f.flowStrength};
  values[IndexOf("Flow Scale")] = {f.flowScale};
  values[IndexOf("Maximum Sharpness")] = {f.maximumSharpness};
  values[IndexOf("Sharpness Density")] = {f.sharpnessDensity};
  values[IndexOf("Sharpness Map Scale")] = {f.sharpnessMapScale};
  values[IndexOf("Contrast")] = {f.contrast};
  values[IndexOf("Random Seed")] = {static_cast<double>(f.seed)};
  values[IndexOf("Animation Phase")] = {f.animationPhase};
  return values;
}

// The host's records filled from user values, through the plug-in binary.
TEST(HostRender, PinnedFramesThroughThePluginBinary) {
  for (const golden::GoldenFrame& f : golden::kGoldenFrames) {
    SCOPED_TRACE(f.name);
    const PixelFrame frame = RenderEffectFrame(Plugin(), GoldenValues(f), f.width, f.height, f.depth);
    ASSERT_EQ(frame.depth, f.depth);
    EXPECT_EQ(golden::FrameHash(frame.bytes.data(), frame.width, frame.height, frame.rowbytes, frame.depth),
              f.hash);
  }
}

TEST(HostRender, DeclarationsAreReadAsTheEffectDeclaredThem) {
  const auto& decls = Plugin().decls;
  ASSERT_EQ(decls.size(), 14u);
  EXPECT_EQ(decls[0].kind, ParamKind::kLayer);
  struct Row {
    const char* name;
    ParamKind kind;
    float validMin, validMax, sliderMax, dephault;
  };
  const Row rows[] = {
      {"Scale", ParamKind::kFloatSlider, 0.1f, 100, 10, 5},
      {"Maximum Sharpness", ParamKind::kFloatSlider, 0, 1, 1, 0.8f},
      {"Contrast", ParamKind::kFloatSlider, 0, 5, 5, 1},
      {"Random Seed", ParamKind::kIntSlider, 0, 9999, 9999, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ParamDecl& decl = decls[IndexOf(row.name)];
    EXPECT_EQ(decl.kind, row.kind);
    // Declared as floats: 0.1 is the float nearest 0.1, not the double.
    EXPECT_EQ(decl.validMin, static_cast<double>(row.validMin));
    EXPECT_EQ(decl.validMax, static_cast<double>(row.validMax));
    EXPECT_EQ(decl.sliderMax, static_cast<double>(row.sliderMax));
    EXPECT_EQ(decl.dephault, static_cast<double>(row.dephault));
  }
  const ParamDecl& flowType = decls[IndexOf("Flow Type")];
  EXPECT_EQ(flowType.kind, ParamKind::kPopup);
  EXPECT_EQ(flowType.items, (std::vector<std::string>{"Directional", "Swirl", "Turbulence"}));
  EXPECT_EQ(flowType.dephault, 1.0);
  EXPECT_EQ(decls[IndexOf("Offset")].kind, ParamKind::kPoint);
  EXPECT_EQ(decls[IndexOf("Animation Phase")].kind, ParamKind::kAngle);
  EXPECT_FALSE(decls[IndexOf("Animation Phase")].hasRange);
}

TEST(HostRender, ConcurrentRendersEachGetTheirOwnRecordsAndWorld) {
  ASSERT_TRUE(Plugin().threadedRendering);
  constexpr int kThreads = 4;
  ParamValues values[kThreads];
  PixelFrame serial[kThreads], parallel[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    values[t] = Unusual(48, 32);
    values[t][IndexOf("Animation Phase")].x = 90.0 * t;
    values[t][IndexOf("Flow Type")].x = 1 + t % 3;
    serial[t] = RenderEffectFrame(Plugin(), values[t], 48, 32, 8 << (t % 3));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { parallel[t] = RenderEffectFrame(Plugin(), values[t], 48, 32, 8 << (t % 3)); });
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(parallel[t].bytes, serial[t].bytes) << "thread " << t;
}

// Through EffectMain: the effect cuts the frame into bands on the loaded
// effect's pool, and every thread count gives the bytes of one thread.
TEST(HostRender, EveryThreadCountGivesTheSameBytesAndReportsBands) {
  const ParamValues values = Unusual(517, 131);
  std::vector<PixelFrame> first;
  for (int threads : {1, 2, 3, 8, 64}) {
    const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, threads);
    ASSERT_EQ(effect.pool->workers(), threads);
    for (int depth : {8, 16, 32}) {
      std::atomic<int32_t> total{0}, calls{0};
      RenderControl control;
      control.progress = [&](int32_t, int32_t count) {
        total = count;
        ++calls;
      };
      const PixelFrame frame = RenderEffectFrame(effect, values, 517, 131, depth, &control);
      EXPECT_GT(calls.load(), 0) << threads << " threads";
      EXPECT_EQ(total.load(), std::min(8 * threads, 517 * 131 / 4096)) << threads << " threads";
      if (first.size() < 3) first.push_back(frame);
      else EXPECT_EQ(frame.bytes, first[static_cast<size_t>(depth / 16)].bytes) << threads << " threads, depth " << depth;
    }
  }
}

TEST(HostRender, ACanceledRenderThrowsRenderCanceled) {
  const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, 2);
  const ParamValues values = Unusual(640, 360);
  RenderControl now;
  now.cancel = [] { return true; };
  EXPECT_THROW(RenderEffectFrame(effect, values, 640, 360, 8, &now), RenderCanceled);

  // Canceled from elsewhere while bands are being painted.
  std::atomic<bool> stop{false};
  std::atomic<int> reports{0};
  RenderControl midway;
  midway.cancel = [&] { return stop.load(); };
  midway.progress = [&](int32_t, int32_t) {
    if (++reports == 2) stop = true;
  };
  EXPECT_THROW(RenderEffectFrame(effect, values, 640, 360, 8, &midway), RenderCanceled);

  RenderControl never;
  never.cancel = [] { return false; };
  EXPECT_NO_THROW(RenderEffectFrame(effect, values, 640, 360, 8, &never));
}

TEST(HostRender, RefusesSizesAndDepthsAHostWouldNotOffer) {
  const ParamValues values = Unusual(8, 8);
  struct Case {
    int32_t width, height;
    int depth;
  };
  for (const Case c : {Case{0, 8, 8}, Case{8, -1, 8}, Case{30001, 8, 8}, Case{8, 8, 12}}) {
    EXPECT_THROW(RenderEffectFrame(Plugin(), values, c.width, c.height, c.depth), HostError)
        << c.width << "x" << c.height << " depth " << c.depth;
  }
}

TEST(HostRender, AboutTextComesFromTheEffect) {
  EXPECT_EQ(AboutText(Plugin()), "Vortelle, v1.0\nAn effect that generates fluid-like grayscale maps.");
}

TEST(HostRender, VersionWordsDecodeLikeTheHost) {
  EXPECT_EQ(DescribeVersion(0x00080001u), "1.0.0 (develop, build 1)");
  EXPECT_EQ(DescribeVersion(0x00091E04u), "1.2.3");
  EXPECT_EQ(DescribeVersion(0x04380600u), "15.0.0");
}

}  // namespace
}  // namespace vortelle
