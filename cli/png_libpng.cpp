// PNG through libpng: 8-bit worlds as 8-bit PNG, 16-bit worlds as 16-bit PNG;
// one gray channel when the frame is opaque gray, RGBA otherwise.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "cli/image_output.h"
#include "cli/image_pixels.h"
#include "cli/cli_error.h"

namespace vortelle {
namespace {

struct PngJob {
  const PixelFrame* frame;
  bool gray;
  uint8_t* row;  // one converted row
  char error[256];
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->error, sizeof job->error, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// ARGB world pixels to PNG samples: gray or RGBA, 8-bit or big-endian 16-bit.
void ConvertRow(const PngJob& job, int32_t y) {
  const PixelFrame& frame = *job.frame;
  uint8_t* out = job.row;
  static const int kGray[] = {1};
  static const int kRgba[] = {1, 2, 3, 0};
  const int* channels = job.gray ? kGray : kRgba;
  const int count = job.gray ? 1 : 4;
  for (int32_t x = 0; x < frame.width; ++x) {
    const uint8_t* pixel = PixelAt(frame, x, y);
    for (int i = 0; i < count; ++i) {
      if (frame.depth == 8) {
        *out++ = pixel[channels[i]];
      } else {
        uint16_t value;
        std::memcpy(&value, pixel + 2 * channels[i], sizeof value);
        const uint16_t wide = Png16FromWorld16(value);
        *out++ = static_cast<uint8_t>(wide >> 8);
        *out++ = static_cast<uint8_t>(wide & 0xFF);
      }
    }
  }
}

// Only plain data lives in this frame: libpng reports errors by longjmp.
bool WriteRows(std::FILE* file, PngJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(job->error, sizeof job->error, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  const PixelFrame& frame = *job->frame;
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height),
               frame.depth == 8 ? 8 : 16, job->gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // zlib's fastest level over the "up" filter: the smooth fields compress
  // well that way, and at zlib's default level the file took five times as
  // long to write as the frame to render (bench/output_bench).
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  for (int32_t y = 0; y < frame.height; ++y) {
    ConvertRow(*job, y);
    png_write_row(png, job->row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePng(std::FILE* file, const PixelFrame& frame) {
  const bool gray = IsOpaqueGray(frame);
  std::vector<uint8_t> row(static_cast<size_t>(frame.width) * (gray ? 1 : 4) * (frame.depth == 8 ? 1 : 2));
  PngJob job{&frame, gray, row.data(), {}};
  if (!WriteRows(file, &job)) throw CliError(std::string("libpng: ") + job.error);
}

}  // namespace vortelle
