// The host library against the real plug-in binary: what it reads out of the
// declarations, and frames that equal the field sampler evaluated directly
// with the host's documented conversions of each parameter.
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/fixed_point.h"
#include "host_library/host_error.h"
#include "field/fluid_field.h"

namespace vortelle {
namespace {

const LoadedEffect& Plugin() {
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  return effect;
}

int IndexOf(const std::string& name) {
  for (const ParamDecl& decl : Plugin().decls)
    if (decl.name == name) return decl.index;
  ADD_FAILURE() << "no parameter " << name;
  return 0;
}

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

float FixedDegrees(double degrees) { return static_cast<float>(*ToFixed(degrees)) * 1.52587890625e-05f; }

// The sampler's inputs as a host-rendered frame must have received them.
FieldParams Expected(const ParamValues& v, int32_t width, int32_t height) {
  const float rw = 1.0f / static_cast<float>(width);
  const float rh = 1.0f / static_cast<float>(height);
  FieldParams p{};
  p.baseNoiseScale = static_cast<float>(v[IndexOf("Base Noise Scale")].x);
  p.flowScale = static_cast<float>(v[IndexOf("Flow Scale")].x);
  p.sharpnessMapScale = static_cast<float>(v[IndexOf("Sharpness Map Scale")].x);
  p.flowType = static_cast<FlowType>(v[IndexOf("Flow Type")].x) - 1;
  p.flowAngle = FixedDegrees(v[IndexOf("Flow Angle")].x);
  p.flowStrength = static_cast<float>(v[IndexOf("Flow Strength")].x);
  p.maximumSharpness = static_cast<float>(v[IndexOf("Maximum Sharpness")].x);
  p.sharpnessDensity = static_cast<float>(v[IndexOf("Sharpness Density")].x);
  p.contrastGain = static_cast<float>(v[IndexOf("Contrast")].x) * 0.7f + 0.3f;
  p.randomSeed = static_cast<int32_t>(v[IndexOf("Random Seed")].x);
  p.scale = static_cast<float>(v[IndexOf("Scale")].x);
  p.animationPhase = FixedDegrees(v[IndexOf("Animation Phase")].x);
  p.offsetX = FixedDegrees(v[IndexOf("Offset")].x) * rw;
  p.offsetY = FixedDegrees(v[IndexOf("Offset")].y) * rh;
  return p;
}

TEST(HostRender, FramesEqualTheSamplerAtEveryPixelInEachDepth) {
  constexpr int32_t kWidth = 37, kHeight = 23;
  const ParamValues values = Unusual(kWidth, kHeight);
  const FieldParams field = Expected(values, kWidth, kHeight);
  const float rw = 1.0f / kWidth, rh = 1.0f / kHeight;
  for (int depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    const PixelFrame frame = RenderEffectFrame(Plugin(), values, kWidth, kHeight, depth);
    ASSERT_EQ(frame.depth, depth);
    int mismatches = 0;
    for (int32_t i = 0; i < kHeight; ++i) {
      for (int32_t j = 0; j < kWidth; ++j) {
        const float g = SampleFluidField(static_cast<float>(j) * rw, static_cast<float>(i) * rh, field);
        const uint8_t* pixel = PixelAt(frame, j, i);
        bool same = false;
        if (depth == 8) {
          const auto gray = static_cast<uint8_t>(static_cast<int>(g * 255.0f));
          same = pixel[0] == 255 && pixel[1] == gray && pixel[2] == gray && pixel[3] == gray;
        } else if (depth == 16) {
          int wide = static_cast<int>(g * 32768.0f + 0.5f);
          wide = wide < 0 ? 0 : wide > 32768 ? 32768 : wide;
          uint16_t c[4];
          std::memcpy(c, pixel, sizeof c);
          same = c[0] == 32768 && c[1] == wide && c[2] == wide && c[3] == wide;
        } else {
          float c[4];
          std::memcpy(c, pixel, sizeof c);
          same = c[0] == 1.0f && c[1] == g && c[2] == g && c[3] == g;
        }
        mismatches += same ? 0 : 1;
      }
    }
    EXPECT_EQ(mismatches, 0);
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
