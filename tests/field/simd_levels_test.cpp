// Every instance of the kernel this CPU runs against the one-pixel functions,
// bit for bit: the noises, the maths and rows of gray values. The AVX-512
// levels also run in their emulated builds, on any CPU with AVX2.
#include "field/simd_level.h"

#include <cpuid.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "field/float_math.h"
#include "field/fluid_field.h"
#include "field/improved_noise.h"
#include "field/simplex_noise.h"
#include "tests/field/base_record.h"
#include "tests/field/float_bits.h"
#include "tests/field/kernel_instances.h"

namespace vortelle {
namespace {

using testing::BaseRecord;
using testing::KernelInstance;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class Level : public ::testing::TestWithParam<KernelInstance> {
 protected:
  void SetUp() override {
    if (!testing::InstanceRuns(GetParam())) GTEST_SKIP() << testing::InstanceName(GetParam()) << " not on this CPU";
  }
  const LevelKernels& kernels() const { return testing::InstanceKernels(GetParam()); }
};

// Values that exercise every branch: ordinary, whole, cell edges, huge,
// tiny, signed zeros, infinities and NaN; then many ordinary ones.
std::vector<float> Inputs(int count, float spread, unsigned seed) {
  std::vector<float> v = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1e-10f, 255.5f, -256.5f, 8388608.0f,
                          3.0e9f, -3.0e9f, 2147483648.0f, -2147483648.0f, 1e-40f, 3e38f, -3e38f,
                          kInf, -kInf, kNaN, 6.2831855f, -6.2831855f, 67108864.0f, 1.0e20f, 12.34375f};
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-spread, spread);
  while (static_cast<int>(v.size()) < count) v.push_back(uniform(random));
  return v;
}

// Equal bits, except that any NaN matches any NaN: which operand's NaN an
// operation passes on (and so its sign) is up to the compiler's operand order,
// and NaN never reaches a pixel (the final clamp makes it 0).
void ExpectSameBits(const std::vector<float>& expected, const std::vector<float>& actual, const char* what) {
  ASSERT_EQ(expected.size(), actual.size());
  int mismatches = 0;
  for (size_t n = 0; n < expected.size() && mismatches < 5; ++n)
    if (testing::Bits(expected[n]) != testing::Bits(actual[n]) &&
        !(std::isnan(expected[n]) && std::isnan(actual[n]))) {
      ++mismatches;
      ADD_FAILURE() << what << " element " << n << ": expected " << testing::Describe(expected[n])
                    << ", got " << testing::Describe(actual[n]);
    }
}

TEST_P(Level, NoisesMatchTheScalarFunctions) {
  // Odd counts leave a partial vector at the end.
  const int count = 20011;
  const std::vector<float> x = Inputs(count, 300.0f, 1), y = Inputs(count, 300.0f, 2);
  const std::vector<float> z = Inputs(count, 1.0f, 3), w = Inputs(count, 1.0f, 4);
  std::vector<float> out(count), expected(count);
  kernels().improvedNoise4(x.data(), y.data(), z.data(), w.data(), count, out.data());
  for (int n = 0; n < count; ++n) expected[n] = ImprovedNoise4(x[n], y[n], z[n], w[n]);
  ExpectSameBits(expected, out, "ImprovedNoise4");

  for (int32_t seed : {0, 1, -5, 4242, 262144, INT32_MIN, INT32_MAX}) {
    kernels().simplexNoise4(x.data(), z.data(), seed, count, out.data());
    for (int n = 0; n < count; ++n) expected[n] = SimplexNoise4(x[n], z[n], seed);
    ExpectSameBits(expected, out, "SimplexNoise4");
  }
}

TEST_P(Level, NoisesReproduceTheReferenceValues) {
  const float ix[] = {0.5f, 1.25f, -0.5f, 100.125f, 255.5f, 12.34375f, 0.25f, 173.5f, 3000000000.0f};
  const float iy[] = {0.5f, -3.75f, 2.5f, 37.8125f, -256.5f, 56.78125f, 0.75f, 72.5f, 0.5f};
  const float iz[] = {0.0f, 0.375f, -0.75f, 0.6875f, 0.0625f, -0.5f, 0.125f, -0.65625f, 0.5f};
  const float iw[] = {1.0f, 0.875f, 0.625f, -0.71875f, 0.9375f, -0.8125f, 0.5f, -0.046875f, 0.5f};
  const float improved[] = {0.625f, -0.345112503f, 0.27945137f, -0.393853068f, 0.252247751f,
                            0.169138402f, 0.307784557f, 1.21415854f, 0.25f};
  float out[9];
  kernels().improvedNoise4(ix, iy, iz, iw, 9, out);
  for (int n = 0; n < 9; ++n) EXPECT_FLOAT_BITS(improved[n], out[n]) << n;

  struct { float x, y; int32_t seed; float expected; } simplex[] = {
      {0.0f, 0.0f, 0, -0.26161176f},        {0.5f, 0.25f, 0, 0.0313767493f},
      {1.3f, -2.7f, 7, 0.796915114f},       {-0.75f, 0.0f, 42, 0.570684373f},
      {12.345f, 6.789f, 123456, 0.036383938f}, {2.0f, 3.0f, 1, 0.20347622f},
      {-2.25f, -0.125f, 99, -0.00679396838f}, {0.25f, 0.0f, -1, -0.016127672f},
      {0.3f, 0.7f, 0, 0.190412074f},        {0.3f, 0.7f, -5, 0.0353212133f},
  };
  for (const auto& c : simplex) {
    float result;
    kernels().simplexNoise4(&c.x, &c.y, c.seed, 1, &result);
    EXPECT_FLOAT_BITS(c.expected, result) << c.x << ", " << c.y << ", seed " << c.seed;
  }
}

TEST_P(Level, MathsMatchTheScalarFunctions) {
  const int count = 50021;
  const std::vector<float> a = Inputs(count, 3000.0f, 5), b = Inputs(count, 40.0f, 6);
  std::vector<float> out(count), out2(count), expected(count), expected2(count);

  kernels().sinCos(a.data(), count, out.data(), out2.data());
  for (int n = 0; n < count; ++n) expected[n] = SinF(a[n]), expected2[n] = CosF(a[n]);
  ExpectSameBits(expected, out, "sin");
  ExpectSameBits(expected2, out2, "cos");

  kernels().atan2(a.data(), b.data(), count, out.data());
  for (int n = 0; n < count; ++n) expected[n] = Atan2F(a[n], b[n]);
  ExpectSameBits(expected, out, "atan2");

  kernels().fmod(a.data(), b.data(), count, out.data());
  for (int n = 0; n < count; ++n) expected[n] = FmodF(a[n], b[n]);
  ExpectSameBits(expected, out, "fmod");
  // Whole multiples of 2π and their neighbours are where its quotient is closest to a whole number.
  std::vector<float> angles = a;
  for (int k = -2000; k <= 2000; ++k) {
    const float x = static_cast<float>(k) * 6.2831855f;
    angles.insert(angles.end(), {x, std::nextafter(x, kInf), std::nextafter(x, -kInf)});
  }
  std::vector<float> wrapped(angles.size()), wrapped_expected(angles.size());
  kernels().fmodTwoPi(angles.data(), static_cast<int32_t>(angles.size()), wrapped.data());
  for (size_t n = 0; n < angles.size(); ++n) wrapped_expected[n] = FmodTwoPiF(angles[n]);
  ExpectSameBits(wrapped_expected, wrapped, "fmod by 2 pi");

  std::vector<float> base(count), exponent(count);
  for (int n = 0; n < count; ++n) base[n] = std::fabs(a[n]) / 3000.0f, exponent[n] = b[n] / 40.0f;
  base[0] = 0.0f, base[1] = 1.0f, base[2] = 1e-45f, base[3] = kInf, base[4] = kNaN, base[5] = -0.5f;
  exponent[6] = 0.0f, exponent[7] = kNaN, exponent[8] = -kInf;
  kernels().pow(base.data(), exponent.data(), count, out.data());
  for (int n = 0; n < count; ++n) expected[n] = PowF(base[n], exponent[n]);
  ExpectSameBits(expected, out, "pow");
}

// Frames that take every path of the sampler: each flow type, the three
// sharpness curves, angles beyond a turn, offsets, huge and hostile values.
std::vector<FieldParams> Frames() {
  std::vector<FieldParams> frames;
  for (FlowType type : {kFlowDirectional, kFlowSwirl, kFlowTurbulence}) {
    FieldParams p = BaseRecord();
    p.flowType = type;
    frames.push_back(p);
    p.flowAngle = 417.5f, p.animationPhase = -95.25f, p.sharpnessDensity = 0.8f, p.randomSeed = 9999;
    frames.push_back(p);
    p.sharpnessDensity = 0.1f, p.maximumSharpness = 0.0f, p.offsetX = -3.5f, p.offsetY = 12.25f;
    p.scale = 100.0f, p.flowScale = 100.0f, p.flowStrength = 100.0f, p.contrastGain = 3.8f;
    frames.push_back(p);
    p = BaseRecord();
    p.flowType = type, p.offsetX = 2.0e6f, p.flowScale = 60.0f, p.sharpnessDensity = 1.0f;
    frames.push_back(p);  // Swirl angles past the fast range of sine and cosine
    p.baseNoiseScale = kNaN, p.flowStrength = kInf, p.sharpnessDensity = -kInf;
    frames.push_back(p);
  }
  FieldParams unknown = BaseRecord();
  unknown.flowType = 7;
  frames.push_back(unknown);
  return frames;
}

TEST_P(Level, RowsMatchSampleFluidFieldAndStayInTheirBounds) {
  constexpr int32_t kGuard = 64;  // floats past the row that must keep their bits
  constexpr float kUntouched = -7.0f;
  for (const FieldParams& p : Frames()) {
    const FrameConstants frame = MakeFrameConstants(p, PhaseTables::kBuild);
    for (int32_t width : {1, 7, 17, 1023}) {
      const float rw = 1.0f / static_cast<float>(width);
      for (int32_t row : {0, 5, 31}) {
        const float y = static_cast<float>(row) * (1.0f / 32.0f);
        // The whole row, and its second half alone (a row in pieces starts
        // at a column past 0).
        for (int32_t first : {0, width / 2}) {
          const int32_t count = width - first;
          const size_t size = static_cast<size_t>(count + kGuard);
          std::vector<float> gray(size, kUntouched), expected(size, kUntouched);
          kernels().grayRow(frame, y, rw, first, count, gray.data());
          for (int32_t j = 0; j < count; ++j)
            expected[static_cast<size_t>(j)] = SampleFluidField(static_cast<float>(first + j) * rw, y, p);
          SCOPED_TRACE("flow type " + std::to_string(p.flowType) + ", width " + std::to_string(width) +
                       ", first " + std::to_string(first));
          ExpectSameBits(expected, gray, "gray");
        }
      }
    }
  }
}

// XINUSE (xgetbv with ecx = 1): which register states are in use. Bit 2 is
// the upper halves of ymm0-15, bit 6 the upper halves of zmm0-15. Returns
// false where the CPU cannot tell.
bool WideStateInUse(bool* in_use) {
  unsigned eax, ebx, ecx, edx;
  if (!__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) || !(eax & 4)) return false;
  unsigned low, high;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  *in_use = (low & ((1u << 2) | (1u << 6))) != 0;
  return true;
}

TEST_P(Level, LeavesNoWideRegisterStateToTheCaller) {
  // Plain SSE code (the host's, the baseline instances) runs much slower
  // after a return with the upper register halves in use.
  FieldParams p = BaseRecord();
  p.flowType = kFlowSwirl, p.sharpnessDensity = 0.75f;
  const FrameConstants frame = MakeFrameConstants(p, PhaseTables::kBuild);
  std::vector<float> gray(37), other(37);
  bool in_use = false;
  kernels().grayRow(frame, 0.5f, 1.0f / 37.0f, 0, 37, gray.data());
  if (!WideStateInUse(&in_use)) GTEST_SKIP() << "this CPU does not report the registers in use";
  EXPECT_FALSE(in_use) << "after grayRow";
  kernels().pow(gray.data(), gray.data(), 37, other.data());
  EXPECT_TRUE(WideStateInUse(&in_use) && !in_use) << "after an array function";
}

TEST(SimdLevel, TheBestLevelIsSupportedAndAtLeastTheBaseline) {
  const SimdLevel best = BestSimdLevel();
  EXPECT_TRUE(SimdLevelSupported(best));
  EXPECT_GE(static_cast<int>(best), static_cast<int>(SimdLevel::kSse2));
  for (SimdLevel level : kSimdLevels)
    if (static_cast<int>(level) > static_cast<int>(best)) { EXPECT_FALSE(SimdLevelSupported(level)); }
  std::printf("best level on this CPU: %s\n", SimdLevelName(best));
}

TEST(SimdLevel, EachLevelHasItsOwnNameAndKernels) {
  // Two entries of the level list sharing a kernel would pass every
  // comparison of bits while one level never ran.
  std::set<std::string> names;
  std::set<const LevelKernels*> kernels;
  for (SimdLevel level : kSimdLevels) {
    EXPECT_TRUE(names.insert(SimdLevelName(level)).second) << SimdLevelName(level);
    if (SimdLevelSupported(level)) {
      EXPECT_TRUE(kernels.insert(&KernelsFor(level)).second) << SimdLevelName(level);
    }
  }
  EXPECT_EQ(names.count("unknown"), 0u);
  EXPECT_STREQ(SimdLevelName(static_cast<SimdLevel>(std::size(kSimdLevels))), "unknown");
  EXPECT_FALSE(SimdLevelSupported(static_cast<SimdLevel>(-1)));
}

TEST(SimdLevel, AnUnsupportedOrUnlistedLevelFallsBackToTheWidestBelowIt) {
  const SimdLevel best = BestSimdLevel();
  for (SimdLevel level : kSimdLevels)
    if (static_cast<int>(level) > static_cast<int>(best)) {
      EXPECT_EQ(&KernelsFor(level), &KernelsFor(best)) << SimdLevelName(level);
    }
  EXPECT_EQ(&KernelsFor(static_cast<SimdLevel>(99)), &KernelsFor(best));
  EXPECT_EQ(&KernelsFor(static_cast<SimdLevel>(-1)), &KernelsFor(SimdLevel::kScalar));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Level, ::testing::ValuesIn(testing::ProductInstances()),
                         [](const auto& test) { return testing::InstanceName(test.param); });
INSTANTIATE_TEST_SUITE_P(Emulated, Level, ::testing::ValuesIn(testing::kEmulatedInstances),
                         [](const auto& test) { return testing::InstanceName(test.param); });

}  // namespace
}  // namespace vortelle
