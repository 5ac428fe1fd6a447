// The render command: parameter conversion, the three pixel layouts, the
// pixel-format query and the world's geometry.
#include "render/render_frame.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstring>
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

FieldSample Gray(float g) { return {1.0f, g, g, g}; }

// --- the writers

struct Channel8Case { float gray; A_u_char expected; };
void PrintTo(const Channel8Case& c, std::ostream* os) { *os << c.gray << " -> " << int{c.expected}; }
class Writer8 : public ::testing::TestWithParam<Channel8Case> {};
TEST_P(Writer8, TruncatesWithoutOffsetAndAlphaIsOpaque) {
  PF_Pixel p;
  WritePixel(Gray(GetParam().gray), &p, static_cast<PF_Pixel*>(nullptr));
  EXPECT_EQ(p.alpha, 255);
  EXPECT_EQ(p.red, GetParam().expected);
  EXPECT_EQ(p.green, GetParam().expected);
  EXPECT_EQ(p.blue, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, Writer8,
                         ::testing::Values(Channel8Case{0.0f, 0}, Channel8Case{0.5f, 127},
                                           Channel8Case{0.999f, 254}, Channel8Case{1.0f, 255},
                                           Channel8Case{1.0f / 255.0f, 1}));

struct Channel16Case { float gray; A_u_short expected; };
void PrintTo(const Channel16Case& c, std::ostream* os) { *os << c.gray << " -> " << c.expected; }
class Writer16 : public ::testing::TestWithParam<Channel16Case> {};
TEST_P(Writer16, RoundsToTheHostsWhitePointOf32768) {
  PF_Pixel16 p;
  WritePixel(Gray(GetParam().gray), &p, static_cast<PF_Pixel16*>(nullptr));
  EXPECT_EQ(p.alpha, 32768);
  EXPECT_EQ(p.red, GetParam().expected);
  EXPECT_EQ(p.green, GetParam().expected);
  EXPECT_EQ(p.blue, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, Writer16,
                         ::testing::Values(Channel16Case{0.0f, 0}, Channel16Case{0.5f, 16384},
                                           Channel16Case{1.0f, 32768},
                                           Channel16Case{1.49f / 32768.0f, 1},
                                           Channel16Case{1.5f / 32768.0f, 2}));

TEST(WriterFloat, CopiesTheSampleUnchanged) {
  const FieldSample s{1.0f, 0.3f, 0.3f, 0.3f};
  PF_PixelFloat p;
  WritePixel(s, &p, static_cast<PF_PixelFloat*>(nullptr));
  EXPECT_EQ(Bits(p.alpha), Bits(1.0f));
  EXPECT_EQ(Bits(p.red), Bits(0.3f));
  EXPECT_EQ(Bits(p.green), Bits(0.3f));
  EXPECT_EQ(Bits(p.blue), Bits(0.3f));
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

// --- whole frames

struct Format {
  const char* name;
  WorldDepth depth;
};
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }
const Format kFloat{"ARGB128", kWorldFloat};
const Format kDeep{"ARGB64", kWorld16};
const Format kEight{"ARGB32", kWorld8};

// The Swirl frame of SetAwayFromDefaults as the sampler's inputs, written out
// by hand.
FieldParams SwirlField(int width, int height) {
  FieldParams f{};
  f.offsetX = 5.5f * (1.0f / static_cast<float>(width));
  f.offsetY = -3.0f * (1.0f / static_cast<float>(height));
  f.scale = 3.25f;
  f.baseNoiseScale = 1.5f;
  f.flowType = kFlowSwirl;
  f.flowAngle = 30.0f;
  f.flowStrength = 2.5f;
  f.flowScale = 4.0f;
  f.maximumSharpness = 0.75f;
  f.sharpnessDensity = 0.25f;
  f.sharpnessMapScale = 3.0f;
  f.contrastGain = 1.7f;
  f.randomSeed = 1234;
  f.animationPhase = 100.0f;
  return f;
}

// The expected bytes of one pixel, from the layouts' own rules.
std::vector<uint8_t> ExpectedPixel(const Format& format, const FieldSample& s) {
  const WorldDepth& depth = format.depth;
  std::vector<uint8_t> bytes(static_cast<size_t>(depth.bytes_per_pixel));
  if (depth.format == PF_PixelFormat_ARGB128) {
    std::memcpy(bytes.data(), &s, sizeof s);
  } else if (depth.format == PF_PixelFormat_ARGB64) {
    const auto to16 = [&depth](float c) {
      const int i = static_cast<int>(c * depth.white + 0.5f);
      return static_cast<uint16_t>(i < 0 ? 0 : i > PF_MAX_CHAN16 ? PF_MAX_CHAN16 : i);
    };
    const uint16_t p[4] = {to16(s.alpha), to16(s.red), to16(s.green), to16(s.blue)};
    std::memcpy(bytes.data(), p, sizeof p);
  } else {
    const auto to8 = [&depth](float c) { return static_cast<uint8_t>(static_cast<int>(c * depth.white)); };
    bytes = {PF_MAX_CHAN8, to8(s.red), to8(s.green), to8(s.blue)};
  }
  return bytes;
}

class FrameInFormat : public ::testing::TestWithParam<Format> {};

TEST_P(FrameInFormat, EveryPixelIsTheSamplerAtItsCornerAndRowPaddingIsKept) {
  const Format& format = GetParam();
  const int bytes_per_pixel = format.depth.bytes_per_pixel;
  const int width = 23, height = 17;
  const int rowbytes = width * bytes_per_pixel + 12;
  std::vector<uint8_t> pixels(static_cast<size_t>(rowbytes) * height, kUntouched);
  PF_LayerDef world = MakeWorld(pixels.data(), width, height, rowbytes);
  FakeHost host;
  host.pixel_format = format.depth.format;
  ParamSet params;
  SetAwayFromDefaults(params, 2);

  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);

  const FieldParams field = SwirlField(width, height);
  const float rw = 1.0f / width, rh = 1.0f / height;
  for (int i = 0; i < height; ++i) {
    const uint8_t* row = pixels.data() + static_cast<size_t>(i) * rowbytes;
    for (int j = 0; j < width; ++j) {
      const FieldSample s = SampleFluidField(static_cast<float>(j) * rw,
                                             static_cast<float>(i) * rh, field);
      const std::vector<uint8_t> want = ExpectedPixel(format, s);
      ASSERT_EQ(std::memcmp(row + j * bytes_per_pixel, want.data(), want.size()), 0)
          << "pixel (" << j << ", " << i << ")";
    }
    for (int b = width * bytes_per_pixel; b < rowbytes; ++b)
      ASSERT_EQ(row[b], kUntouched) << "padding of row " << i;
  }
  EXPECT_EQ(host.Acquired(kPFWorldSuite), 1);
  EXPECT_TRUE(host.AllReleased());
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameInFormat, ::testing::Values(kFloat, kDeep, kEight),
                         [](const auto& test) { return std::string(test.param.name); });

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

TEST(RenderFrame, AOnePixelWideWorldSamplesTheLeftEdge) {
  const int height = 5;
  PF_PixelFloat pixels[height];
  PF_LayerDef world = MakeWorld(pixels, 1, height, sizeof(PF_PixelFloat));
  FakeHost host;
  host.pixel_format = PF_PixelFormat_ARGB128;
  ParamSet params;
  SetAwayFromDefaults(params, 2);
  ASSERT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_NONE);
  const FieldParams field = SwirlField(1, height);
  for (int i = 0; i < height; ++i)
    EXPECT_EQ(Bits(pixels[i].red),
              Bits(SampleFluidField(0.0f, static_cast<float>(i) * (1.0f / height), field).red));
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
  PF_LayerDef narrow_rows = MakeWorld(pixels, 4, 2, 12);  // rows of 16 bytes in 12
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &narrow_rows), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), nullptr), PF_Err_BAD_CALLBACK_PARAM);
  PF_LayerDef world = MakeWorld(pixels, 4, 2, 16);
  EXPECT_EQ(RenderFrame(&host.in_data, nullptr, &world), PF_Err_BAD_CALLBACK_PARAM);
  params.ptrs[kContrast] = nullptr;
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &world), PF_Err_BAD_CALLBACK_PARAM);
}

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
    const FieldSample s = SampleFluidField(0.0f, static_cast<float>(i) * (1.0f / kHeight), field);
    EXPECT_EQ(p.alpha, 1.0f) << "row " << i;
    EXPECT_EQ(Bits(p.red), Bits(s.red)) << "row " << i;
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
