// The pinned frames rendered with each kernel instance forced: every level
// paints exactly the pinned bytes and leaves the rows' padding alone. Levels
// this CPU lacks are skipped here and run where the CPU has them.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "field/simd_level.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_params.h"

namespace vortelle {
namespace golden {
void PrintTo(const GoldenFrame& f, std::ostream* os) { *os << f.name; }
}  // namespace golden

namespace {

using golden::GoldenFrame;
using golden::kGoldenFrames;

constexpr uint8_t kUntouched = 0xCD;
constexpr int kPadding = 12;

std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

class GoldenFrameAtLevel : public ::testing::TestWithParam<std::tuple<SimdLevel, GoldenFrame>> {
 protected:
  void SetUp() override {
    const SimdLevel level = std::get<0>(GetParam());
    if (!SimdLevelSupported(level)) GTEST_SKIP() << SimdLevelName(level) << " not on this CPU";
  }
};

TEST_P(GoldenFrameAtLevel, PaintsThePinnedBytes) {
  const auto& [level, frame] = GetParam();
  const A_long rowbytes = frame.width * golden::BytesPerPixelOfDepth(frame.depth) + kPadding;
  std::vector<uint8_t> pixels(static_cast<size_t>(rowbytes) * frame.height, kUntouched);
  PF_LayerDef world = testing::MakeWorld(pixels.data(), frame.width, frame.height, rowbytes);
  testing::FakeHost host;
  host.pixel_format = golden::PixelFormatOfDepth(frame.depth);
  testing::ParamSet params;
  golden::SetGoldenParams(params, frame);

  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world, level), PF_Err_NONE);

  EXPECT_EQ(Hex(golden::FrameHash(pixels.data(), frame.width, frame.height, rowbytes, frame.depth)),
            Hex(frame.hash));
  for (A_long i = 0; i < frame.height; ++i)
    for (A_long b = rowbytes - kPadding; b < rowbytes; ++b)
      ASSERT_EQ(pixels[static_cast<size_t>(i) * rowbytes + b], kUntouched) << "padding of row " << i;
  EXPECT_EQ(host.Acquired(kPFWorldSuite), 1);
  EXPECT_TRUE(host.AllReleased());
}

INSTANTIATE_TEST_SUITE_P(Pinned, GoldenFrameAtLevel,
                         ::testing::Combine(::testing::ValuesIn(kSimdLevels), ::testing::ValuesIn(kGoldenFrames)),
                         [](const auto& test) {
                           return std::string(SimdLevelName(std::get<0>(test.param))) + "_" +
                                  std::get<1>(test.param).name;
                         });

}  // namespace
}  // namespace vortelle
