// The host library against the real plug-in binary: what it reads out of the
// declarations, and the pinned frames rendered from values as a user sets them.
#include <algorithm>
#include <array>
#include <atomic>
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
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_values.h"

namespace vortelle {
namespace {

const LoadedEffect& Plugin() {
  // A function-local static loads the plug-in once, on the first call, and C++ makes that first
  // call thread-safe. The tests that use Plugin() share this one instance; those that need a given
  // number of workers call LoadEffect themselves.
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  return effect;
}

// Every parameter away from its default, the offset and angles off whole units.
ParamValues Unusual(int32_t width, int32_t height) {
  // Starting from the defaults fills the entries not set below, such as kInput.
  ParamValues values = DefaultValues(Plugin().decls, width, height);
  values[kOffset] = {10.25, -3.5};
  values[kScale] = {3.7};
  values[kBaseNoiseScale] = {1.3};
  values[kFlowType] = {2};
  // 30.3 × 65536 is 1985740.8, so this angle has no exact 16.16 form, and neither has the phase
  // 123.4. The pinned frames can't cover such values, because their table admits only whole
  // 1/65536ths.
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

// A pinned frame's values as a user sets them.
ParamValues GoldenValues(const golden::GoldenFrame& f) {
  return golden::WithGoldenValues(DefaultValues(Plugin().decls, f.width, f.height), f);
}

// The host's records filled from user values, through the plug-in binary.
TEST(HostRender, PinnedFramesThroughThePluginBinary) {
  for (const golden::GoldenFrame& f : golden::kGoldenFrames) {
    SCOPED_TRACE(f.name);
    const PixelFrame frame = RenderEffectFrame(Plugin(), GoldenValues(f), f.width, f.height, f.depth);
    // FrameHash takes its pixel size from frame.depth, so a wrong depth would hash the wrong
    // number of bytes per row. The assertion ends the whole test, not just this frame.
    ASSERT_EQ(frame.depth, f.depth);
    EXPECT_EQ(golden::FrameHash(frame.bytes.data(), frame.width, frame.height, frame.rowbytes, frame.depth),
              f.hash);
  }
}

// Puts a popup's separate items back into the one string the parameter table holds: {"a", "b"}
// gives "a|b", and an empty list gives an empty string.
std::string JoinedItems(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "|") + item;
  return text;
}

// What the host reads out of the binary's declarations is the effect's
// parameter table, row by row.
TEST(HostRender, DeclarationsAreReadAsTheEffectDeclaredThem) {
  const auto& decls = Plugin().decls;
  // Must stop the test on a mismatch, since the loop below indexes decls by row.id.
  ASSERT_EQ(decls.size(), static_cast<size_t>(kParamCount));
  // The layer is checked here by itself; the switch below has no case for one.
  EXPECT_EQ(decls[kInput].kind, ParamKind::kLayer);
  for (const ParamRow& row : kParamTable) {
    SCOPED_TRACE(row.name);
    const ParamDecl& decl = decls[static_cast<size_t>(row.id)];
    EXPECT_EQ(decl.name, row.name);
    EXPECT_EQ(decl.hostType, row.type);
    // Only rows added with kAppendWithId carry their id into the declaration; for the others the
    // host must read 0.
    EXPECT_EQ(decl.id, row.form == AddForm::kAppendWithId ? row.id : 0);
    using Range = std::array<double, 5>;
    // Order matters: valid minimum and maximum, slider minimum and maximum, then the default. The
    // cases below build their expected Range in the same order, and the comparison is exact.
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
        // The table keeps angle and point defaults in fixed point, while the declaration holds
        // them in user units, hence FromFixed.
        EXPECT_EQ(decl.dephault, FromFixed(row.angle.dephault));
        EXPECT_FALSE(decl.hasRange);
        break;
      case PF_Param_POINT:
        EXPECT_EQ(decl.kind, ParamKind::kPoint);
        EXPECT_EQ(decl.dephaultX, FromFixed(row.point.x_dephault));
        EXPECT_EQ(decl.dephaultY, FromFixed(row.point.y_dephault));
        break;
      default:
        // Records a failure and goes on, so a new parameter type in the table can't pass
        // unchecked.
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
    // The loop below uses one offset for both buffers, so their layouts must agree first.
    ASSERT_EQ(declared.rowbytes, reference.rowbytes);
    ASSERT_EQ(declared.bytes.size(), reference.bytes.size());
    const auto pixel_bytes = static_cast<size_t>(DepthOf(declared).bytes_per_pixel);
    size_t differing = 0;
    // Steps a whole pixel at a time and counts mismatches, so a bad frame gives one failure
    // showing its extent instead of thousands.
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
  // The phases are 0, 90, 180 and 270, the flow types 1, 2, 3, 1 and the depths 8, 16, 32, 8.
  // Threads 0 and 3 differ only in phase, so records mixed up between them would still show. The
  // serial frames are finished before any thread starts.
  for (int t = 0; t < kThreads; ++t) {
    values[t] = Unusual(48, 32);
    values[t][kAnimationPhase].x = 90.0 * t;
    values[t][kFlowType].x = 1 + t % 3;
    serial[t] = RenderEffectFrame(Plugin(), values[t], 48, 32, 8 << (t % 3));
  }
  std::vector<std::thread> threads;
  // t is captured by value because the loop changes it while threads run. Each thread writes only
  // its own element of parallel, so no lock is needed.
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
      // Atomic because progress may be reported from the pool's threads.
      std::atomic<int32_t> total{0}, calls{0};
      RenderControl control;
      control.progress = [&](int32_t, int32_t count) {
        total = count;
        ++calls;
      };
      const PixelFrame frame = RenderEffectFrame(effect, values, 517, 131, depth, &control);
      EXPECT_GT(calls.load(), 0) << threads << " threads";
      // 517 × 131 is 67727 pixels, and 67727 / 4096 is 16 in integers. One thread also gives 16 ×
      // 1 = 16, so the expected total is 16 for every thread count here.
      EXPECT_EQ(total.load(), std::min(16 * threads, 517 * 131 / 4096)) << threads << " threads";
      // The single-thread pass comes first and stores its three frames in depth order; depth / 16
      // then maps 8, 16 and 32 to 0, 1 and 2.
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
    // The increment is atomic, so exactly one report sees 2 and sets the flag, after painting has
    // begun.
    if (++reports == 2) stop = true;
  };
  EXPECT_THROW(RenderEffectFrame(effect, values, 640, 360, 8, &midway), RenderCanceled);

  // Reuses the effect after two canceled renders, so it also shows that canceling leaves it able
  // to render.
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
  // Each case spoils one value and keeps the other two valid, so the throw can be traced to it.
  for (const Case c : {Case{0, 8, 8}, Case{8, -1, 8}, Case{30001, 8, 8}, Case{8, 8, 12}}) {
    EXPECT_THROW(RenderEffectFrame(Plugin(), values, c.width, c.height, c.depth), HostError)
        << c.width << "x" << c.height << " depth " << c.depth;
  }
}

TEST(HostRender, AboutTextComesFromTheEffect) {
  EXPECT_EQ(AboutText(Plugin()), "Vortelle, v1.0\nAn effect that generates fluid-like grayscale maps.");
}

TEST(HostRender, VersionWordsDecodeLikeTheHost) {
  EXPECT_EQ(DescribeVersion(0x00080001u), "1.0.0");
  EXPECT_EQ(DescribeVersionStage(0x00080001u), "develop, build 1");
  // In 0x00091E04 bit 19 gives major 1, bits 15 to 18 give 2, bits 11 to 14 give 3, bits 9 and 10
  // give stage 3 (release), and the low nine bits give build 4.
  EXPECT_EQ(DescribeVersionStage(0x00091E04u), "release, build 4");
  EXPECT_EQ(DescribeVersion(0x00091E04u), "1.2.3");
  // The major version is split: the three bits from 19 hold 7 and the bits from 26 hold 1, worth
  // 8, which makes 15.
  EXPECT_EQ(DescribeVersion(0x04380600u), "15.0.0");
}

}  // namespace
}  // namespace vortelle
