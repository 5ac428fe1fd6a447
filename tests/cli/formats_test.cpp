// Every format and depth vortelle writes, read back by an independent reader
// (oiiotool) and compared with the frame rendered in process: exactly where
// the format holds the world's values, within the format's precision where
// it does not. A colour picture (a fake plug-in's) keeps its channels in
// order in every format that stores them.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <tiffio.h>

#include "tests/cli/fake_colors.h"
#include "tests/cli/image_files.h"
#include "tests/cli/in_process.h"
#include "tests/cli/oiio_image.h"
#include "tests/cli/run_vortelle.h"
#include "writers/image_pixels.h"

namespace vortelle::test {
namespace {

constexpr int32_t kWidth = 61, kHeight = 37;

// ImageMagick's, a reader that shares no code with oiiotool.
constexpr const char* kCompare = "/usr/bin/compare";

const std::vector<std::string> kSize = {"--width", std::to_string(kWidth), "--height", std::to_string(kHeight)};

class Formats : public ::testing::Test {
 protected:
  void SetUp() override {
    if (OiiotoolProgram().empty()) GTEST_FAIL() << "oiiotool is missing: run scripts/setup (openimageio-tools)";
    if (!std::filesystem::exists(kCompare))
      GTEST_FAIL() << "ImageMagick's compare is missing: run scripts/setup (imagemagick)";
  }
};

uint16_t Channel16(const PixelFrame& frame, int32_t x, int32_t y, int c) {
  uint16_t value;
  std::memcpy(&value, PixelAt(frame, x, y) + 2 * c, sizeof value);
  return value;
}

float ChannelFloat(const PixelFrame& frame, int32_t x, int32_t y, int c) {
  float value;
  std::memcpy(&value, PixelAt(frame, x, y) + 4 * c, sizeof value);
  return value;
}

// How a file's sample must relate to the rendered world's value. Floats
// come through oiiotool's printing (kPrintedFloatError); EXR files are also
// read bit for bit with OpenEXR below.
enum class Expect {
  kByte,          // 8-bit sample == the 8-bit world's value
  kWidened16,     // 16-bit sample == the 16-bit world's 0..32768 widened to 0..65535, rounded
  kFloat,         // float sample == the float world's
  kHalfOfFloat,   // half sample == the float world's value rounded to half
  kLevelOver255,  // float sample == the 8-bit world's level / 255, correctly rounded
  kNear8,         // lossy 8-bit (JPEG): close to the 8-bit world's value
  kNearFloat,     // lossy float (EXR DWAA): close to the float world's value
};

struct FormatCase {
  const char* file;
  std::vector<std::string> options;
  const char* type;         // as oiiotool reports it
  const char* compression;  // "" when not reported
  int world;                // the depth rendered in process to compare with
  Expect expect;
  int predictor = 0;        // a compressed TIFF's Predictor tag: 2 horizontal, 3 floating point; 0 not read
};

const FormatCase kCases[] = {
    {"a.png", {}, "uint8", "", 8, Expect::kByte},
    {"b.png", {"--depth", "16"}, "uint16", "", 16, Expect::kWidened16},
    {"c.exr", {}, "float", "zip", 32, Expect::kFloat},
    {"d.exr", {"--depth", "16"}, "half", "zip", 32, Expect::kHalfOfFloat},
    {"e.exr", {"--depth", "8"}, "float", "zip", 8, Expect::kLevelOver255},
    {"f.exr", {"--compression", "piz"}, "float", "piz", 32, Expect::kFloat},
    {"g.exr", {"--compression", "none", "--depth", "16"}, "half", "none", 32, Expect::kHalfOfFloat},
    {"n.exr", {"--compression", "dwaa"}, "float", "dwaa", 32, Expect::kNearFloat},
    {"h.tif", {}, "uint8", "zip", 8, Expect::kByte, 2},
    {"i.tif", {"--depth", "16"}, "uint16", "zip", 16, Expect::kWidened16, 2},
    {"j.tiff", {"--depth", "32"}, "float", "zip", 32, Expect::kFloat, 3},
    {"k.tif", {"--compression", "lzw", "--depth", "16"}, "uint16", "lzw", 16, Expect::kWidened16, 2},
    {"l.tif", {"--compression", "none", "--depth", "32"}, "float", "none", 32, Expect::kFloat},
    {"m.jpg", {}, "uint8", "", 8, Expect::kNear8},
};

// The half-float nearest value (ties to even), as a float: 11 significant bits
// for normal halves, steps of 2^-24 below 2^-14. For the gray range 0 to 1.
double RoundToHalf(float value) {
  if (value == 0) return 0;
  int exponent = 0;
  std::frexp(value, &exponent);  // value = m * 2^exponent, m in [0.5, 1)
  const double step = std::ldexp(1.0, std::max(exponent, -13) - 11);
  return std::nearbyint(value / step) * step;
}

// Whether the sample read is what the world's value must become.
bool Matches(Expect expect, double sample, const PixelFrame& frame, int32_t x, int32_t y, int c) {
  switch (expect) {
    case Expect::kByte: return sample == PixelAt(frame, x, y)[c];
    case Expect::kWidened16: return sample == static_cast<double>(std::lround(Channel16(frame, x, y, c) * 65535.0 / 32768.0));
    case Expect::kFloat: return std::fabs(sample - ChannelFloat(frame, x, y, c)) <= kPrintedFloatError;
    case Expect::kHalfOfFloat: {
      const float value = ChannelFloat(frame, x, y, c);
      return std::fabs(sample - RoundToHalf(value)) <= kPrintedFloatError &&
             std::fabs(sample - value) <= value * 0x1p-11 + kPrintedFloatError;
    }
    case Expect::kLevelOver255:
      return std::fabs(sample - static_cast<float>(PixelAt(frame, x, y)[c]) / 255.0f) <= kPrintedFloatError;
    case Expect::kNear8: return std::fabs(sample - PixelAt(frame, x, y)[c]) <= 12;  // 9 seen at quality 95
    case Expect::kNearFloat: return std::fabs(sample - ChannelFloat(frame, x, y, c)) <= 0.02;  // 0.011 seen
  }
  return false;
}

TEST_F(Formats, EachFileReadsBackAsTheFrameWithinItsPrecision) {
  const TempFolder folder;
  std::vector<std::string> written;
  for (const FormatCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const RunResult run =
        RunVortelle(Concat(Concat({"render", "-o", folder.Path(c.file)}, Concat(kSize, c.options)), kLookOptions));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    written.push_back(c.file);

    const OiioImage image = ReadWithOiio(folder.Path(c.file));
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    EXPECT_EQ(image.type, c.type);
    EXPECT_EQ(image.compression, c.compression);
    if (c.predictor) { EXPECT_EQ(TiffPredictor(folder.Path(c.file)), c.predictor); }
    ASSERT_EQ(image.channels, std::vector<std::string>{"Y"});  // opaque gray: one channel
    const PixelFrame frame = RenderEffectFrame(Plugin(), LookValues(kWidth, kHeight), kWidth, kHeight, c.world);
    int mismatches = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) mismatches += Matches(c.expect, image.Sample(x, y, 0), frame, x, y, 1) ? 0 : 1;
    EXPECT_EQ(mismatches, 0);

    // The EXR's floats bit for bit, through OpenEXR's own reader, where the
    // compression is lossless.
    if (std::string(c.type) == "float" && std::string(c.file).find(".exr") != std::string::npos &&
        c.expect != Expect::kNearFloat) {
      const Image exact = ReadExr(folder.Path(c.file));
      int differing = 0;
      for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
          const float expected = c.world == 8 ? static_cast<float>(PixelAt(frame, x, y)[1]) / 255.0f
                                              : ChannelFloat(frame, x, y, 1);
          differing += static_cast<float>(exact.samples[static_cast<size_t>(y) * kWidth + x]) == expected ? 0 : 1;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
  std::sort(written.begin(), written.end());
  EXPECT_EQ(folder.Files(), written);
}

// Frames large enough to be deflated in several parts (PNG row groups and
// TIFF zip strips of about 256 KB) on several threads: every thread count
// writes the same bytes, oiiotool reads them as the frame, ImageMagick as
// the same pixels as an uncompressed TIFF of libtiff's own, and a TIFF says
// which predictor its samples went through.
TEST_F(Formats, FramesDeflatedInPartsOnSeveralThreadsReadBackWhole) {
  constexpr int32_t kPartsWidth = 320, kPartsHeight = 1000;  // 8-bit: 320 KB, two parts
  struct PartsCase {
    const char* file;
    std::vector<std::string> options;
    const char* type;
    int world;
    Expect expect;
    int predictor;  // TIFF: 2 horizontal differencing, 3 floating point
  };
  const PartsCase cases[] = {
      {"a.png", {}, "uint8", 8, Expect::kByte, 0},
      {"b.png", {"--depth", "16"}, "uint16", 16, Expect::kWidened16, 0},
      {"c.tif", {}, "uint8", 8, Expect::kByte, PREDICTOR_HORIZONTAL},
      {"d.tif", {"--depth", "16"}, "uint16", 16, Expect::kWidened16, PREDICTOR_HORIZONTAL},
      {"e.tif", {"--depth", "32"}, "float", 32, Expect::kFloat, PREDICTOR_FLOATINGPOINT},
  };
  const std::vector<std::string> size = {"--width", std::to_string(kPartsWidth), "--height",
                                         std::to_string(kPartsHeight)};
  const TempFolder folder;
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> look = Concat(Concat(size, c.options), kLookOptions);
    std::string firstBytes;
    for (const char* threads : {"1", "2", "3"}) {
      const std::string path = folder.Path(std::string(threads) + c.file);
      const RunResult run = RunVortelle(Concat({"render", "--threads", threads, "-o", path}, look));
      ASSERT_EQ(run.status, 0) << run.err;
      if (firstBytes.empty()) firstBytes = ReadFile(path);
      else EXPECT_TRUE(ReadFile(path) == firstBytes) << threads << " threads wrote other bytes than 1";
    }
    const std::string path = folder.Path(std::string("3") + c.file);

    const OiioImage image = ReadWithOiio(path);
    EXPECT_EQ(image.type, c.type);
    EXPECT_EQ(image.compression, c.predictor != 0 ? "zip" : "");
    ASSERT_EQ(image.samples.size(), static_cast<size_t>(kPartsWidth) * kPartsHeight);
    const PixelFrame frame =
        RenderEffectFrame(Plugin(), LookValues(kPartsWidth, kPartsHeight), kPartsWidth, kPartsHeight, c.world);
    int mismatches = 0;
    for (int32_t y = 0; y < kPartsHeight; ++y)
      for (int32_t x = 0; x < kPartsWidth; ++x)
        mismatches += Matches(c.expect, image.Sample(x, y, 0), frame, x, y, 1) ? 0 : 1;
    EXPECT_EQ(mismatches, 0);

    const std::string reference = folder.Path(std::string("none-") + c.file + ".tif");
    const RunResult none = RunVortelle(Concat({"render", "--compression", "none", "-o", reference}, look));
    ASSERT_EQ(none.status, 0) << none.err;
    const RunResult compare = RunProgram(kCompare, {"-metric", "AE", path, reference, "null:"});
    EXPECT_EQ(compare.status, 0) << compare.err;
    EXPECT_EQ(compare.err, "0");  // pixels that differ

    if (c.predictor == 0) continue;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint16_t compression = 0, predictor = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor);
    EXPECT_EQ(compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(predictor, c.predictor);
    EXPECT_GE(TIFFNumberOfStrips(tiff), 2u);
    TIFFClose(tiff);
  }
}

// 8-bit levels as EXR floats must be level / 255 exactly: level × (1/255)
// is one ulp off for 126 of the 256 levels. The frame must show some of them
// for the comparison above to tell the two apart.
TEST_F(Formats, TheEightBitFrameHoldsLevelsWhereDividingAndMultiplyingDiffer) {
  const PixelFrame frame = RenderEffectFrame(Plugin(), LookValues(kWidth, kHeight), kWidth, kHeight, 8);
  std::set<int> levels, telling;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const int level = PixelAt(frame, x, y)[1];
      levels.insert(level);
      if (static_cast<float>(level) / 255.0f != static_cast<float>(level) * (1.0f / 255.0f)) telling.insert(level);
    }
  }
  EXPECT_GE(levels.size(), 100u);
  EXPECT_GE(telling.size(), 20u);
}

TEST_F(Formats, AColourFrameKeepsItsChannelsInOrder) {
  struct ColourCase {
    const char* file;
    std::vector<std::string> options;
    Expect expect;
    int world;
  };
  const ColourCase cases[] = {
      {"a.png", {}, Expect::kByte, 8},
      {"b.png", {"--depth", "16"}, Expect::kWidened16, 16},
      {"c.exr", {}, Expect::kFloat, 32},
      {"h.exr", {"--depth", "16"}, Expect::kHalfOfFloat, 32},
      {"i.exr", {"--compression", "piz"}, Expect::kFloat, 32},
      {"d.tif", {}, Expect::kByte, 8},
      {"e.tif", {"--depth", "16"}, Expect::kWidened16, 16},
      {"f.tif", {"--depth", "32"}, Expect::kFloat, 32},
  };
  const TempFolder folder;
  // JPEG holds no alpha: red, green and blue, within its loss.
  const RunResult jpeg = RunVortelle({"render", "--plugin", FAKE_COLOR_FRAME, "-o", folder.Path("g.jpg"), "--width",
                                      "23", "--height", "9", "--quality", "100"});
  ASSERT_EQ(jpeg.status, 0) << jpeg.err;
  const OiioImage colours = ReadWithOiio(folder.Path("g.jpg"));
  ASSERT_EQ(colours.channels, (std::vector<std::string>{"R", "G", "B"}));
  int far = 0;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 23; ++x)
      for (int ch = 0; ch < 3; ++ch) far += std::fabs(colours.Sample(x, y, ch) - FakeColor8(ch + 1, x, y)) <= 8 ? 0 : 1;
  EXPECT_EQ(far, 0);

  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult run = RunVortelle(
        Concat({"render", "--plugin", FAKE_COLOR_FRAME, "-o", folder.Path(c.file), "--width", "23", "--height", "9"}, c.options));
    ASSERT_EQ(run.status, 0) << run.err;
    const OiioImage image = ReadWithOiio(folder.Path(c.file));
    ASSERT_EQ(image.channels, (std::vector<std::string>{"R", "G", "B", "A"}));
    // The fake's world, built from the same table it paints from.
    PixelFrame frame;
    frame.width = 23;
    frame.height = 9;
    frame.depth = c.world;
    frame.rowbytes = 23 * DepthOf(frame).bytes_per_pixel;
    frame.bytes.resize(static_cast<size_t>(frame.rowbytes) * 9);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 23; ++x) {
        for (int ch = 0; ch < 4; ++ch) {
          uint8_t* at = frame.bytes.data() + y * frame.rowbytes + x * DepthOf(frame).bytes_per_pixel;
          const uint8_t byte = FakeColor8(ch, x, y);
          const uint16_t wide = FakeColor16(ch, x, y);
          const float value = FakeColorFloat(ch, x, y);
          if (c.world == 8) at[ch] = byte;
          else if (c.world == 16) std::memcpy(at + 2 * ch, &wide, 2);
          else std::memcpy(at + 4 * ch, &value, 4);
        }
      }
    }
    const int fileChannelToWorld[] = {1, 2, 3, 0};  // R, G, B, A in the file; A, R, G, B in the world
    int mismatches = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 23; ++x)
        for (int ch = 0; ch < 4; ++ch)
          mismatches += Matches(c.expect, image.Sample(x, y, ch), frame, x, y, fileChannelToWorld[ch]) ? 0 : 1;
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace vortelle::test
