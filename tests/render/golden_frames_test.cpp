// The pinned frames rendered with each kernel instance forced: every level
// paints exactly the pinned bytes and leaves the rows' padding alone. Levels
// this CPU lacks are skipped here and run where the CPU has them; the AVX-512
// levels' emulated builds run on any CPU with AVX2.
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
#include "tests/render/render_instance.h"

namespace vortelle {
namespace golden {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// GoldenFrame.
void PrintTo(const GoldenFrame& f, std::ostream* os) { *os << f.name; }
}  // namespace golden

namespace {

using golden::GoldenFrame;
using golden::kGoldenFrames;
using testing::KernelInstance;

constexpr uint8_t kUntouched = 0xCD;
// Makes rowbytes differ from the pixels' own width, so a renderer that steps rows by width alone
// fails the test.
constexpr int kPadding = 12;

// Sixteen zero-padded digits after 0x need 19 bytes with the terminator, so 24 is enough for every
// value.
std::string Hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(v));
  return text;
}

class GoldenFrameAtLevel : public ::testing::TestWithParam<std::tuple<KernelInstance, GoldenFrame>> {
 protected:
  // A skip raised in SetUp keeps the test body from running, so a forced kernel never executes
  // instructions the CPU lacks.
  void SetUp() override {
    const KernelInstance& instance = std::get<0>(GetParam());
    if (!testing::InstanceRuns(instance)) GTEST_SKIP() << testing::InstanceName(instance) << " not on this CPU";
  }
};

TEST_P(GoldenFrameAtLevel, PaintsThePinnedBytes) {
  const auto& [instance, frame] = GetParam();
  // A row of 10 pixels at 4 bytes each takes 10 × 4 + 12 = 52 bytes.
  const A_long rowbytes = frame.width * golden::BytesPerPixelOfDepth(frame.depth) + kPadding;
  std::vector<uint8_t> pixels(static_cast<size_t>(rowbytes) * frame.height, kUntouched);
  PF_LayerDef world = testing::MakeWorld(pixels.data(), frame.width, frame.height, rowbytes);
  testing::FakeHost host;
  host.pixel_format = golden::PixelFormatOfDepth(frame.depth);
  testing::ParamSet params;
  golden::SetGoldenParams(params, frame);

  ASSERT_EQ(testing::RenderFrameWith(instance, &host.in_data, params.array(), &world), PF_Err_NONE);

  // Compared as text so that a mismatch prints both hashes in hex.
  EXPECT_EQ(Hex(golden::FrameHash(pixels.data(), frame.width, frame.height, rowbytes, frame.depth)),
            Hex(frame.hash));
  // The buffer holds rowbytes for the last row too, so its padding is checked like the others'.
  // The first changed byte ends the test.
  for (A_long i = 0; i < frame.height; ++i)
    for (A_long b = rowbytes - kPadding; b < rowbytes; ++b)
      ASSERT_EQ(pixels[static_cast<size_t>(i) * rowbytes + b], kUntouched) << "padding of row " << i;
  // One render acquires the world suite exactly once and has released everything by the time it
  // returns.
  EXPECT_EQ(host.Acquired(kPFWorldSuite), 1);
  EXPECT_TRUE(host.AllReleased());
}

// GoogleTest requires unique names of letters, digits and underscores within an instantiation, so
// instance and frame names must keep to that.
std::string InstanceAndFrame(const ::testing::TestParamInfo<std::tuple<KernelInstance, GoldenFrame>>& test) {
  return testing::InstanceName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
}

INSTANTIATE_TEST_SUITE_P(Pinned, GoldenFrameAtLevel,
                         ::testing::Combine(::testing::ValuesIn(testing::ProductInstances()),
                                            ::testing::ValuesIn(kGoldenFrames)),
                         InstanceAndFrame);
// The separate prefix lets these runs be filtered apart from the Pinned ones.
INSTANTIATE_TEST_SUITE_P(Emulated, GoldenFrameAtLevel,
                         ::testing::Combine(::testing::ValuesIn(testing::kEmulatedInstances),
                                            ::testing::ValuesIn(kGoldenFrames)),
                         InstanceAndFrame);

}  // namespace
}  // namespace vortelle
