// The render command: parameter conversion, the pixel-format query, the
// row-width guard and the world's geometry.
#include "render/render_frame.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "field/fluid_field.h"
#include "effect_api/pixel_layout.h"
#include "render/pixel_writers.h"
#include "tests/fake_host/fake_host.h"
#include "tests/field/base_record.h"

namespace vortelle {
namespace {

using testing::FakeHost;
using testing::MakeWorld;
using testing::ParamSet;
using testing::SetAwayFromDefaults;
using testing::ToFixed;

constexpr uint8_t kUntouched = 0xCD;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

// --- the pixel writer

struct GrayCase {
  float gray;
  A_u_char channel8;
  A_u_short channel16;
};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// 8-bit truncates with no rounding offset; 16-bit rounds to a white of 32768.
// The last rows never come out of the field but must stay defined.
constexpr GrayCase kGrayCases[] = {
    {0.0f, 0, 0},           {0.25f, 63, 8192},     {0.5f, 127, 16384},        {0.999f, 254, 32735},
    {1.0f, 255, 32768},     {1.0f / 255.0f, 1, 129}, {1.49f / 32768.0f, 0, 1}, {1.5f / 32768.0f, 0, 2},
    {kNaN, 0, 0},           {-0.0f, 0, 0},         {-1.0f, 0, 0},             {1e-45f, 0, 0},
    {1.5f, 255, 32768},     {kInf, 255, 32768},    {-kInf, 0, 0},
};

std::vector<uint8_t> ExpectedPixel(const WorldDepth& depth, const GrayCase& c) {
  std::vector<uint8_t> bytes(static_cast<size_t>(depth.bytes_per_pixel));
  if (depth.format == PF_PixelFormat_ARGB128) {
    const float p[4] = {1.0f, c.gray, c.gray, c.gray};
    std::memcpy(bytes.data(), p, sizeof p);
  } else if (depth.format == PF_PixelFormat_ARGB64) {
    const uint16_t p[4] = {32768, c.channel16, c.channel16, c.channel16};
    std::memcpy(bytes.data(), p, sizeof p);
  } else {
    bytes = {255, c.channel8, c.channel8, c.channel8};
  }
  return bytes;
}

TEST(WriteGrayPixels, EveryLayoutFollowsItsRuleInGroupsOfFourAndAlone) {
  // All the cases in one row, so that neighbours differ, rotated through
  // every start: each value passes every lane of a group of four and the
  // pixels written one at a time at the end. The row starts unaligned, and
  // the bytes before and after it stay as they were.
  constexpr size_t kCount = std::size(kGrayCases), kStart = 1, kGuard = 16;
  for (const WorldDepth& depth : kWorldDepths) {
    const size_t size = static_cast<size_t>(depth.bytes_per_pixel);
    for (size_t rotation = 0; rotation < kCount; ++rotation) {
      std::vector<float> gray(kCount);
      for (size_t k = 0; k < kCount; ++k) gray[k] = kGrayCases[(k + rotation) % kCount].gray;
      std::vector<uint8_t> row(kStart + kCount * size + kGuard, kUntouched);
      WriteGrayPixels(depth, gray.data(), static_cast<int32_t>(kCount), row.data() + kStart);
      for (size_t k = 0; k < kCount; ++k) {
        const GrayCase& c = kGrayCases[(k + rotation) % kCount];
        const std::vector<uint8_t> want = ExpectedPixel(depth, c);
        EXPECT_EQ(std::memcmp(row.data() + kStart + k * size, want.data(), size), 0)
            << size << "-byte pixel " << k << " of gray " << c.gray;
      }
      EXPECT_EQ(row[0], kUntouched);
      for (size_t b = kStart + kCount * size; b < row.size(); ++b) ASSERT_EQ(row[b], kUntouched) << b;
    }
  }
}

// --- parameter conversion

TEST(ReadFieldParams, ConvertsEveryParameterOnce) {
  ParamSet params;
  params.SetOffset(ToFixed(11) + 0x8000, -ToFixed(3));  // (11.5, -3) pixels
  params.SetFloat(kScale, 3.25);
  params.SetFloat(kBaseNoiseScale, 0.1);
  params.SetFlowType(2);
  params.SetAngle(kFlowAngle, -ToFixed(450) + 0x4000);  // -449.75 degrees
  params.SetFloat(kFlowStrength, 2.5);
  params.SetFloat(kFlowScale, 4.0);
  params.SetFloat(kMaximumSharpness, 0.75);
  params.SetFloat(kSharpnessDensity, 0.25);
  params.SetFloat(kSharpnessMapScale, 3.0);
  params.SetFloat(kContrast, 2.0);
  params.SetSeed(9999);
  params.SetAngle(kAnimationPhase, ToFixed(720));

  const FieldParams f = ReadFieldParams(params.array(), 23, 40);
  EXPECT_EQ(Bits(f.offsetX), Bits(11.5f * (1.0f / 23.0f)));
  EXPECT_EQ(Bits(f.offsetY), Bits(-3.0f * (1.0f / 40.0f)));
  EXPECT_EQ(f.scale, 3.25f);
  EXPECT_EQ(Bits(f.baseNoiseScale), 0x3DCCCCCDu);  // 0.1 rounded to float
  EXPECT_EQ(f.flowType, kFlowSwirl);
  EXPECT_EQ(f.flowAngle, -449.75f);
  EXPECT_EQ(f.flowStrength, 2.5f);
  EXPECT_EQ(f.flowScale, 4.0f);
  EXPECT_EQ(f.maximumSharpness, 0.75f);
  EXPECT_EQ(f.sharpnessDensity, 0.25f);
  EXPECT_EQ(f.sharpnessMapScale, 3.0f);
  EXPECT_EQ(Bits(f.contrastGain), Bits(1.7f));  // 2 × 0.7 + 0.3 in float: 1.4f + 0.3f
  EXPECT_EQ(f.randomSeed, 9999);
  EXPECT_EQ(f.animationPhase, 720.0f);
}

// The field tests' reference values are for the default picture.
TEST(ReadFieldParams, TheDefaultsAreTheSamplersReferenceRecord) {
  ParamSet params;
  const FieldParams f = ReadFieldParams(params.array(), 64, 48);
  const FieldParams base = testing::BaseRecord();
  EXPECT_EQ(std::memcmp(&f, &base, sizeof f), 0);
}

TEST(ReadFieldParams, FlowTypeItemsOneToThreeAreTheThreeFlows) {
  ParamSet params;
  for (A_long item : {1, 2, 3}) {
    params.SetFlowType(item);
    EXPECT_EQ(ReadFieldParams(params.array(), 8, 8).flowType, item - 1);
  }
}

TEST(ReadFieldParams, ContrastZeroAndOneGiveGainsPointThreeAndOne) {
  ParamSet params;
  params.SetFloat(kContrast, 0.0);
  EXPECT_EQ(Bits(ReadFieldParams(params.array(), 8, 8).contrastGain), Bits(0.3f));
  params.SetFloat(kContrast, 1.0);
  EXPECT_EQ(ReadFieldParams(params.array(), 8, 8).contrastGain, 1.0f);
}

TEST(ReadFieldParams, OffsetAtTheFarCornerIsOneWithinAnUlp) {
  ParamSet params;
  for (A_long size : {1, 3, 41, 1080, 1920, 4097}) {
    params.SetOffset(ToFixed(size), ToFixed(size));
    const FieldParams f = ReadFieldParams(params.array(), size, size);
    EXPECT_NEAR(f.offsetX, 1.0f, 1.2e-7f) << size;
    EXPECT_NEAR(f.offsetY, 1.0f, 1.2e-7f) << size;
  }
}

// --- whole frames (their bytes are pinned in golden_frames_test.cpp)

TEST(RenderFrame, FloatPixelsAreOpaqueGrayInRange) {
  const int width = 19, height = 11;
  std::vector<PF_PixelFloat> pixels(width * height);
  PF_LayerDef world = MakeWorld(pixels.data(), width, height, width * kWorldFloat.bytes_per_pixel);
  FakeHost host;
  host.pixel_format = PF_PixelFormat_ARGB128;
  ParamSet params;  // defaults
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  for (const PF_PixelFloat& p : pixels) {
    EXPECT_EQ(p.alpha, 1.0f);
    EXPECT_EQ(Bits(p.red), Bits(p.green));
    EXPECT_EQ(Bits(p.red), Bits(p.blue));
    EXPECT_GE(p.red, 0.0f);
    EXPECT_LE(p.red, 1.0f);
  }
}

struct Size { A_long width, height; };
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }
class EmptyWorld : public ::testing::TestWithParam<Size> {};
TEST_P(EmptyWorld, WritesNothingAndSucceeds) {
  std::vector<uint8_t> pixels(256, kUntouched);
  PF_LayerDef world = MakeWorld(pixels.data(), GetParam().width, GetParam().height, 64);
  FakeHost host;
  ParamSet params;
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  for (uint8_t b : pixels) ASSERT_EQ(b, kUntouched);
  // A host may hand an empty world no pixels at all: nothing is asked of it.
  PF_LayerDef no_data = MakeWorld(nullptr, GetParam().width, GetParam().height, 0);
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &no_data), PF_Err_NONE);
  EXPECT_EQ(host.pixel_format_queries, 0);
}
INSTANTIATE_TEST_SUITE_P(Sizes, EmptyWorld,
                         ::testing::Values(Size{0, 4}, Size{4, 0}, Size{-3, 4}, Size{4, -1},
                                           Size{0, 0}),
                         [](const auto& test) {
                           const auto name = [](A_long v) {
                             return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
                           };
                           return name(test.param.width) + "x" + name(test.param.height);
                         });

// A float world from a host whose world suite is out of reach gets 8-bit
// pixels in the first width × 4 bytes of each row.
enum class Reach { kRefused, kNoBasicSuite };
void PrintTo(Reach r, std::ostream* os) { *os << (r == Reach::kRefused ? "refused" : "no basic suite"); }
class WorldSuiteOutOfReach : public ::testing::TestWithParam<Reach> {};
TEST_P(WorldSuiteOutOfReach, FallsBackToEightBitPixels) {
  const int width = 6, height = 3, rowbytes = width * kWorldFloat.bytes_per_pixel;
  std::vector<uint8_t> pixels(rowbytes * height, kUntouched);
  PF_LayerDef world = MakeWorld(pixels.data(), width, height, rowbytes);
  FakeHost host;
  host.pixel_format = PF_PixelFormat_ARGB128;
  if (GetParam() == Reach::kRefused) host.RefuseSuite(kPFWorldSuite);
  else host.in_data.pica_basicP = nullptr;
  ParamSet params;
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  EXPECT_EQ(host.pixel_format_queries, 0);
  EXPECT_EQ(host.Released(kPFWorldSuite), 0);
  for (int i = 0; i < height; ++i) {
    const uint8_t* row = pixels.data() + i * rowbytes;
    for (int j = 0; j < width; ++j) EXPECT_EQ(row[kWorld8.bytes_per_pixel * j], PF_MAX_CHAN8) << j << "," << i;
    for (int b = width * kWorld8.bytes_per_pixel; b < rowbytes; ++b) ASSERT_EQ(row[b], kUntouched);
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, WorldSuiteOutOfReach,
                         ::testing::Values(Reach::kRefused, Reach::kNoBasicSuite),
                         [](const auto& test) {
                           return std::string(test.param == Reach::kRefused ? "Refused"
                                                                            : "NoBasicSuite");
                         });

TEST(RenderFrame, AnErrorFromThePixelFormatQueryIsIgnored) {
  PF_PixelFloat pixels[4];
  PF_LayerDef world = MakeWorld(pixels, 2, 2, 2 * sizeof(PF_PixelFloat));
  FakeHost host;
  host.pixel_format = PF_PixelFormat_ARGB128;
  host.pixel_format_error = PF_Err_BAD_CALLBACK_PARAM;
  ParamSet params;
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  for (const PF_PixelFloat& p : pixels) EXPECT_EQ(p.alpha, 1.0f);  // written as float
  EXPECT_TRUE(host.AllReleased());
}

TEST(RenderFrame, APixelFormatLeftUnsetMeansEightBit) {
  PF_PixelFloat pixels[4];
  std::memset(pixels, kUntouched, sizeof pixels);
  PF_LayerDef world = MakeWorld(pixels, 2, 2, 2 * sizeof(PF_PixelFloat));
  FakeHost host;
  host.pixel_format_written = false;
  ParamSet params;
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  EXPECT_EQ(host.pixel_format_queries, 1);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pixels)[0], 255);  // 8-bit alpha
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pixels)[8], kUntouched);
  EXPECT_TRUE(host.AllReleased());
}

TEST(RenderFrame, RefusesAWorldItCannotWriteSafely) {
  FakeHost host;
  ParamSet params;
  PF_Pixel pixels[8];
  PF_LayerDef no_data = MakeWorld(nullptr, 2, 2, 8);
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &no_data), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), nullptr), PF_Err_BAD_CALLBACK_PARAM);
  PF_LayerDef world = MakeWorld(pixels, 4, 2, 16);
  EXPECT_EQ(RenderFrame(&host.in_data, nullptr, &world), PF_Err_BAD_CALLBACK_PARAM);
  // A missing record, whichever it is, is refused before any pixel is written.
  for (ParamId id = kOffset; id < kParamCount; ++id) {
    SCOPED_TRACE(id);
    std::memset(pixels, kUntouched, sizeof pixels);
    PF_ParamDef* const record = params.ptrs[id];
    params.ptrs[id] = nullptr;
    EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_BAD_CALLBACK_PARAM);
    params.ptrs[id] = record;
    const auto* const written = reinterpret_cast<const uint8_t*>(pixels);
    for (size_t b = 0; b < sizeof pixels; ++b) ASSERT_EQ(written[b], kUntouched) << "byte " << b;
  }
}

// A bottom-up world: data at the last row's start and a negative rowbytes,
// rows going up in memory. Its rows are as wide as an ordinary world's must
// be, and it is painted whole.
TEST(RenderFrame, BottomUpWorldsArePaintedWhenTheirRowsHoldThePixels) {
  const struct {
    const char* name;
    PF_PixelFormat format;
    A_long rowbytes;  // of a world 4 pixels wide and 3 high
    PF_Err result;
  } cases[] = {
      {"8-bit in 16", PF_PixelFormat_ARGB32, -16, PF_Err_NONE},
      {"8-bit in 20", PF_PixelFormat_ARGB32, -20, PF_Err_NONE},
      {"8-bit in 15", PF_PixelFormat_ARGB32, -15, PF_Err_BAD_CALLBACK_PARAM},
      {"16-bit in 32", PF_PixelFormat_ARGB64, -32, PF_Err_NONE},
      {"16-bit in 31", PF_PixelFormat_ARGB64, -31, PF_Err_BAD_CALLBACK_PARAM},
      {"float in 64", PF_PixelFormat_ARGB128, -64, PF_Err_NONE},
      {"float in 63", PF_PixelFormat_ARGB128, -63, PF_Err_BAD_CALLBACK_PARAM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t span = static_cast<size_t>(-c.rowbytes);
    std::vector<uint8_t> bytes(64 + 3 * span + 64, kUntouched);  // guard bytes either side
    uint8_t* const top = bytes.data() + 64 + 2 * span;           // row 0 is last in memory
    PF_LayerDef world = MakeWorld(top, 4, 3, c.rowbytes);
    FakeHost host;
    host.pixel_format = c.format;
    ParamSet params;
    EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &world), c.result);
    // Nothing is written outside the rows, nor anything at all when refused.
    const size_t rowsEnd = c.result == PF_Err_NONE ? 64 + 3 * span : 64;
    for (size_t b = 0; b < bytes.size(); ++b) {
      if (b < 64 || b >= rowsEnd) {
        ASSERT_EQ(bytes[b], kUntouched) << "byte " << b;
      }
    }
    if (c.result == PF_Err_NONE) {
      const std::ptrdiff_t pixelBytes = WorldDepthOfFormat(c.format)->bytes_per_pixel;
      for (std::ptrdiff_t row = 0; row < 3; ++row)  // each row's last pixel, its alpha
        EXPECT_NE(top[row * c.rowbytes + 3 * pixelBytes], kUntouched) << "row " << row;
    }
  }
}

// Rows closer together than a row's pixels would overlap, and the last row
// would run past the buffer: in every depth such a world is refused and left
// alone, and one whose rows just hold their pixels is filled.
struct RowsCase {
  const char* name;
  PF_PixelFormat format;
  int bytes_per_pixel;
  A_long rowbytes;  // of a world 4 pixels wide and 2 high
  PF_Err result;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
class RowWidth : public ::testing::TestWithParam<RowsCase> {};
TEST_P(RowWidth, RowsNarrowerThanTheirPixelsAreRefused) {
  const RowsCase& c = GetParam();
  const size_t world_bytes = 2 * static_cast<size_t>(c.rowbytes);
  std::vector<uint8_t> bytes(world_bytes + 64, kUntouched);  // guard bytes after the world
  PF_LayerDef world = MakeWorld(bytes.data(), 4, 2, c.rowbytes);
  FakeHost host;
  host.pixel_format = c.format;
  ParamSet params;
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &world), c.result);
  const size_t written = c.result == PF_Err_NONE ? world_bytes : 0;
  for (size_t b = written; b < bytes.size(); ++b) ASSERT_EQ(bytes[b], kUntouched) << "byte " << b;
  if (written > 0) { EXPECT_NE(bytes[written - c.bytes_per_pixel], kUntouched) << "last pixel's alpha"; }
}
INSTANTIATE_TEST_SUITE_P(
    Cases, RowWidth,
    ::testing::Values(RowsCase{"EightBitIn15", PF_PixelFormat_ARGB32, 4, 15, PF_Err_BAD_CALLBACK_PARAM},
                      RowsCase{"EightBitIn16", PF_PixelFormat_ARGB32, 4, 16, PF_Err_NONE},
                      RowsCase{"SixteenBitIn16", PF_PixelFormat_ARGB64, 8, 16, PF_Err_BAD_CALLBACK_PARAM},
                      RowsCase{"SixteenBitIn31", PF_PixelFormat_ARGB64, 8, 31, PF_Err_BAD_CALLBACK_PARAM},
                      RowsCase{"SixteenBitIn32", PF_PixelFormat_ARGB64, 8, 32, PF_Err_NONE},
                      RowsCase{"FloatIn32", PF_PixelFormat_ARGB128, 16, 32, PF_Err_BAD_CALLBACK_PARAM},
                      RowsCase{"FloatIn63", PF_PixelFormat_ARGB128, 16, 63, PF_Err_BAD_CALLBACK_PARAM},
                      RowsCase{"FloatIn64", PF_PixelFormat_ARGB128, 16, 64, PF_Err_NONE}),
    [](const auto& test) { return std::string(test.param.name); });

// Row starts in a world whose offsets pass 2^31: one float pixel per row,
// rows 2^30 bytes apart, over a sparse reservation in which only the pages
// holding a pixel (and those a 32-bit row product would wrap to) are usable.
TEST(RenderFrame, RowsPastTwoGigabytesLandWhereTheyBelong) {
  constexpr std::ptrdiff_t kRowBytes = std::ptrdiff_t{1} << 30;
  constexpr int kHeight = 4;  // row 2 starts at 2^31, row 3 at 3 × 2^30
  constexpr std::ptrdiff_t kBefore = std::ptrdiff_t{1} << 31;  // room for wrapped rows
  const std::ptrdiff_t page = sysconf(_SC_PAGESIZE);
  const size_t size = kBefore + kHeight * kRowBytes + page;
  void* reservation = mmap(nullptr, size, PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(reservation, MAP_FAILED);
  char* const base = static_cast<char*>(reservation);
  char* const data = base + kBefore;
  for (int i = 0; i < kHeight; ++i) {
    const std::ptrdiff_t right = i * kRowBytes;
    const std::ptrdiff_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(right));
    for (const std::ptrdiff_t offset : {right, wrapped})
      ASSERT_EQ(mprotect(data + offset, page, PROT_READ | PROT_WRITE), 0);
  }

  PF_LayerDef world = MakeWorld(data, 1, kHeight, static_cast<A_long>(kRowBytes));
  FakeHost host;
  host.pixel_format = PF_PixelFormat_ARGB128;
  ParamSet params;
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);

  const FieldParams field = ReadFieldParams(params.array(), 1, kHeight);
  for (int i = 0; i < kHeight; ++i) {
    PF_PixelFloat p;
    std::memcpy(&p, data + i * kRowBytes, sizeof p);
    const float g = SampleFluidField(0.0f, static_cast<float>(i) * (1.0f / kHeight), field);
    EXPECT_EQ(p.alpha, 1.0f) << "row " << i;
    EXPECT_EQ(Bits(p.red), Bits(g)) << "row " << i;
  }
  // Nothing landed where a wrapped 32-bit product points (before the data).
  for (int i = 2; i < kHeight; ++i) {
    const std::ptrdiff_t wrapped = static_cast<int32_t>(static_cast<uint32_t>(i * kRowBytes));
    for (std::ptrdiff_t b = 0; b < 16; ++b) EXPECT_EQ(data[wrapped + b], 0) << "row " << i;
  }
  munmap(reservation, size);
}

}  // namespace
}  // namespace vortelle
