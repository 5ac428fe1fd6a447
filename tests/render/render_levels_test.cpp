// RenderFrame with each kernel instance forced: every level this CPU runs
// (and the AVX-512 levels' emulated builds) writes the bytes of
// SampleFluidField's gray values written one pixel at a time, for each flow
// type, depth and awkward width, and leaves row padding alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_api/pixel_layout.h"
#include "field/fluid_field.h"
#include "field/simd_level.h"
#include "render/pixel_writers.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"
#include "tests/render/render_instance.h"

namespace vortelle {
namespace {

using testing::FakeHost;
using testing::KernelInstance;
using testing::MakeWorld;
using testing::ParamSet;
using testing::SetAwayFromDefaults;

constexpr uint8_t kUntouched = 0xCD;

class RenderLevel : public ::testing::TestWithParam<KernelInstance> {
 protected:
  void SetUp() override {
    if (!testing::InstanceRuns(GetParam())) GTEST_SKIP() << testing::InstanceName(GetParam()) << " not on this CPU";
  }
};

TEST_P(RenderLevel, WritesTheSamplersBytesForEveryFlowDepthAndWidth) {
  for (A_long flow_item : {1, 2, 3}) {
    ParamSet params;
    SetAwayFromDefaults(params, flow_item);
    for (const WorldDepth& depth : kWorldDepths) {
      for (A_long width : {1, 7, 17, 1023}) {
        const A_long height = 3;
        const A_long rowbytes = width * depth.bytes_per_pixel + 20;  // padding after every row
        std::vector<uint8_t> pixels(static_cast<size_t>(rowbytes) * height, kUntouched);
        PF_LayerDef world = MakeWorld(pixels.data(), width, height, rowbytes);
        FakeHost host;
        host.pixel_format = depth.format;
        ASSERT_EQ(testing::RenderFrameWith(GetParam(), &host.in_data, params.array(), &world), PF_Err_NONE);

        std::vector<uint8_t> expected(pixels.size(), kUntouched);
        const FieldParams field = ReadFieldParams(params.array(), width, height);
        const float rw = 1.0f / static_cast<float>(width), rh = 1.0f / static_cast<float>(height);
        for (A_long i = 0; i < height; ++i)
          for (A_long j = 0; j < width; ++j) {
            const float gray = SampleFluidField(static_cast<float>(j) * rw, static_cast<float>(i) * rh, field);
            const A_long offset = i * rowbytes + j * depth.bytes_per_pixel;
            WriteGrayPixels(depth, &gray, 1, expected.data() + offset);
          }
        ASSERT_EQ(expected, pixels) << "flow item " << flow_item << ", " << depth.bytes_per_pixel
                                    << " bytes per pixel, width " << width;
      }
    }
  }
}

TEST(RenderLevel, AnUnsupportedOrUnknownLevelStillRendersTheSameFrame) {
  // Forcing a level this CPU lacks (or a value out of the enum) falls back.
  ParamSet params;
  params.SetFlowType(3);
  const A_long width = 16, height = 4, rowbytes = width * kWorld8.bytes_per_pixel;
  std::vector<uint8_t> best(rowbytes * height, 0), forced(rowbytes * height, 0);
  PF_LayerDef a = MakeWorld(best.data(), width, height, rowbytes);
  PF_LayerDef b = MakeWorld(forced.data(), width, height, rowbytes);
  FakeHost host;
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &a), PF_Err_NONE);
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &b, static_cast<SimdLevel>(99)), PF_Err_NONE);
  EXPECT_EQ(best, forced);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, RenderLevel, ::testing::ValuesIn(testing::ProductInstances()),
                         [](const auto& test) { return testing::InstanceName(test.param); });
INSTANTIATE_TEST_SUITE_P(Emulated, RenderLevel, ::testing::ValuesIn(testing::kEmulatedInstances),
                         [](const auto& test) { return testing::InstanceName(test.param); });

}  // namespace
}  // namespace vortelle
