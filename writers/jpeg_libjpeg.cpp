// JPEG through libjpeg(-turbo), for quick previews: 8-bit only, one gray
// component when the frame is opaque gray, RGB otherwise (JPEG holds no
// alpha), at --quality (default 95).
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "writers/cli_error.h"
#include "writers/image_output.h"
#include "writers/image_pixels.h"

namespace vortelle {
namespace {

// libjpeg reports errors through a handler that must not return.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  int systemError;  // errno when libjpeg gave up, for a write that failed
};

void OnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  manager->systemError = errno;
  info->err->format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Only plain data lives in this frame: libjpeg reports errors by longjmp.
bool Compress(std::FILE* file, const PixelFrame& frame, bool gray, int quality, uint8_t* row, ErrorManager* errors) {
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&errors->base);
  errors->base.error_exit = OnError;
  if (setjmp(errors->jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(frame.width);
  info.image_height = static_cast<JDIMENSION>(frame.height);
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  // Full-resolution colour: maps are about detail, not about a photo's colour.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const int32_t y = static_cast<int32_t>(info.next_scanline);
    uint8_t* out = row;
    for (int32_t x = 0; x < frame.width; ++x) {
      const uint8_t* pixel = PixelAt(frame, x, y);  // A, R, G, B
      if (gray) {
        *out++ = pixel[1];
      } else {
        *out++ = pixel[1];
        *out++ = pixel[2];
        *out++ = pixel[3];
      }
    }
    JSAMPROW rows[] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

void WriteJpeg(std::FILE* file, const PixelFrame& frame, int quality) {
  if (frame.depth != 8) throw CliError("JPEG holds 8 bits per channel");
  const bool gray = IsOpaqueGray(frame);
  std::vector<uint8_t> row(static_cast<size_t>(frame.width) * (gray ? 1 : 3));
  ErrorManager errors{};
  if (!Compress(file, frame, gray, quality, row.data(), &errors)) {
    // A write that failed (a full disk) in the system's words, as for other formats.
    if (std::ferror(file) && errors.systemError != 0) throw CliError(std::strerror(errors.systemError));
    throw CliError(std::string("libjpeg: ") + errors.message);
  }
}

}  // namespace vortelle
