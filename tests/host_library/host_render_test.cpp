// The host library against the real plug-in binary: what it reads out of the
// declarations, and frames that equal the field sampler evaluated directly
// with the host's documented conversions of each parameter.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "effect/effect_description.h"
#include "effect/param_table.h"
#include "effect_api/pixel_layout.h"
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

// Every parameter away from its default, the offset and angles off whole units.
ParamValues Unusual(int32_t width, int32_t height) {
  ParamValues values = DefaultValues(Plugin().decls, width, height);
  values[kOffset] = {10.25, -3.5};
  values[kScale] = {3.7};
  values[kBaseNoiseScale] = {1.3};
  values[kFlowType] = {2};
  values[kFlowAngle] = {30.3};
  values[kFlowStrength] = {4.2};
  values[kFlowScale] = {2.1};
  values[kMaximumSharpness] = {0.6};
  values[kSharpnessDensity] = {0.35};
  values[kSharpnessMapScale] = {3.3};
  values[kContrast] = {1.7};
  values[kRandomSeed] = {17};
  values[kAnimationPhase] = {123.4};
  return values;
}

float FixedDegrees(double degrees) { return static_cast<float>(*ToFixed(degrees)) * 1.52587890625e-05f; }

// The sampler's inputs as a host-rendered frame must have received them.
FieldParams Expected(const ParamValues& v, int32_t width, int32_t height) {
  const float rw = 1.0f / static_cast<float>(width);
  const float rh = 1.0f / static_cast<float>(height);
  FieldParams p{};
  p.baseNoiseScale = static_cast<float>(v[kBaseNoiseScale].x);
  p.flowScale = static_cast<float>(v[kFlowScale].x);
  p.sharpnessMapScale = static_cast<float>(v[kSharpnessMapScale].x);
  p.flowType = static_cast<FlowType>(v[kFlowType].x) - 1;
  p.flowAngle = FixedDegrees(v[kFlowAngle].x);
  p.flowStrength = static_cast<float>(v[kFlowStrength].x);
  p.maximumSharpness = static_cast<float>(v[kMaximumSharpness].x);
  p.sharpnessDensity = static_cast<float>(v[kSharpnessDensity].x);
  p.contrastGain = static_cast<float>(v[kContrast].x) * 0.7f + 0.3f;
  p.randomSeed = static_cast<int32_t>(v[kRandomSeed].x);
  p.scale = static_cast<float>(v[kScale].x);
  p.animationPhase = FixedDegrees(v[kAnimationPhase].x);
  p.offsetX = FixedDegrees(v[kOffset].x) * rw;
  p.offsetY = FixedDegrees(v[kOffset].y) * rh;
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
        const FieldSample s = SampleFluidField(static_cast<float>(j) * rw, static_cast<float>(i) * rh, field);
        const uint8_t* pixel = PixelAt(frame, j, i);
        bool same = false;
        if (depth == 8) {
          const auto gray = static_cast<uint8_t>(static_cast<int>(s.red * kWorld8.white));
          same = pixel[0] == PF_MAX_CHAN8 && pixel[1] == gray && pixel[2] == gray && pixel[3] == gray;
        } else if (depth == 16) {
          int wide = static_cast<int>(s.red * kWorld16.white + 0.5f);
          wide = wide < 0 ? 0 : wide > PF_MAX_CHAN16 ? PF_MAX_CHAN16 : wide;
          uint16_t c[4];
          std::memcpy(c, pixel, sizeof c);
          same = c[0] == PF_MAX_CHAN16 && c[1] == wide && c[2] == wide && c[3] == wide;
        } else {
          float c[4];
          std::memcpy(c, pixel, sizeof c);
          same = c[0] == kWhiteFloat && c[1] == s.red && c[2] == s.red && c[3] == s.red;
        }
        mismatches += same ? 0 : 1;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

std::string JoinedItems(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "|") + item;
  return text;
}

// What the host reads out of the binary's declarations is the effect's
// parameter table, row by row.
TEST(HostRender, DeclarationsAreReadAsTheEffectDeclaredThem) {
  const auto& decls = Plugin().decls;
  ASSERT_EQ(decls.size(), static_cast<size_t>(kParamCount));
  EXPECT_EQ(decls[kInput].kind, ParamKind::kLayer);
  for (const ParamRow& row : kParamTable) {
    SCOPED_TRACE(row.name);
    const ParamDecl& decl = decls[static_cast<size_t>(row.id)];
    EXPECT_EQ(decl.name, row.name);
    EXPECT_EQ(decl.hostType, row.type);
    EXPECT_EQ(decl.id, row.form == AddForm::kAppendWithId ? row.id : 0);
    using Range = std::array<double, 5>;
    const Range read{decl.validMin, decl.validMax, decl.sliderMin, decl.sliderMax, decl.dephault};
    switch (row.type) {
      case PF_Param_FLOAT_SLIDER: {
        const FloatSliderRow& f = row.float_slider;
        EXPECT_EQ(decl.kind, ParamKind::kFloatSlider);
        EXPECT_EQ(read, (Range{f.valid_min, f.valid_max, f.slider_min, f.slider_max, f.dephault}));
        EXPECT_EQ(decl.precision, f.precision);
        break;
      }
      case PF_Param_SLIDER: {
        const IntSliderRow& n = row.int_slider;
        EXPECT_EQ(decl.kind, ParamKind::kIntSlider);
        EXPECT_EQ(read, (Range{static_cast<double>(n.valid_min), static_cast<double>(n.valid_max),
                               static_cast<double>(n.slider_min), static_cast<double>(n.slider_max),
                               static_cast<double>(n.dephault)}));
        break;
      }
      case PF_Param_POPUP:
        EXPECT_EQ(decl.kind, ParamKind::kPopup);
        EXPECT_EQ(JoinedItems(decl.items), row.popup.items);
        EXPECT_EQ(decl.dephault, row.popup.dephault);
        break;
      case PF_Param_ANGLE:
        EXPECT_EQ(decl.kind, ParamKind::kAngle);
        EXPECT_EQ(decl.dephault, FromFixed(row.angle.dephault));
        EXPECT_FALSE(decl.hasRange);
        break;
      case PF_Param_POINT:
        EXPECT_EQ(decl.kind, ParamKind::kPoint);
        EXPECT_EQ(decl.dephaultX, FromFixed(row.point.x_dephault));
        EXPECT_EQ(decl.dephaultY, FromFixed(row.point.y_dephault));
        break;
      default:
        ADD_FAILURE() << "a parameter type the host does not drive";
    }
  }
  // Ranges arrive as the floats they were declared as: 0.1 is the float
  // nearest 0.1, not the double.
  EXPECT_EQ(decls[kScale].validMin, static_cast<double>(0.1f));
}

// Hosts that hand an effect its own declarations at render time (rather than
// starting from `dephault`) must see the default picture: every declared
// current value is the default.
TEST(HostRender, RecordsAsDeclaredPaintTheDefaultPicture) {
  constexpr int32_t kWidth = 320, kHeight = 180;
  const ParamValues defaults = DefaultValues(Plugin().decls, kWidth, kHeight);
  for (int depth : {8, 16, 32}) {
    SCOPED_TRACE(depth);
    const PixelFrame declared = RenderDeclaredFrame(Plugin(), kWidth, kHeight, depth);
    const PixelFrame reference = RenderEffectFrame(Plugin(), defaults, kWidth, kHeight, depth);
    ASSERT_EQ(declared.rowbytes, reference.rowbytes);
    ASSERT_EQ(declared.bytes.size(), reference.bytes.size());
    const auto pixel_bytes = static_cast<size_t>(DepthOf(declared).bytes_per_pixel);
    size_t differing = 0;
    for (size_t n = 0; n < declared.bytes.size(); n += pixel_bytes)
      differing += std::memcmp(&declared.bytes[n], &reference.bytes[n], pixel_bytes) != 0 ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "pixels of " << kWidth * kHeight << " differ from the default picture";
  }
}

TEST(HostRender, ConcurrentRendersEachGetTheirOwnRecordsAndWorld) {
  ASSERT_TRUE(Plugin().threadedRendering);
  constexpr int kThreads = 4;
  ParamValues values[kThreads];
  PixelFrame serial[kThreads], parallel[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    values[t] = Unusual(48, 32);
    values[t][kAnimationPhase].x = 90.0 * t;
    values[t][kFlowType].x = 1 + t % 3;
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
