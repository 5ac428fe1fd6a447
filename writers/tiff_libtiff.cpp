// TIFF through libtiff, for displacement and height maps in 3D applications:
// 8-bit, 16-bit (widened to 0..65535 as in PNG) or 32-bit float samples; one
// gray channel when the frame is opaque gray, RGBA (unassociated alpha)
// otherwise. Compression zip (Deflate, with the predictor that suits the
// samples), lzw or none. zip strips are predicted and deflated here, on
// several threads (libtiff would do them one after another), and handed to
// libtiff as they are; lzw and none go through libtiff's own codecs.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <tiffio.h>

#include "writers/cli_error.h"
#include "writers/deflate.h"
#include "writers/image_output.h"
#include "writers/image_pixels.h"
#include "writers/parallel_parts.h"

namespace vortelle {
namespace {

// The file libtiff writes to, and what went wrong: the system's reason when
// a write fails (strips are written on any of the threads, so errno alone
// would not tell), else libtiff's last message.
struct TiffFile {
  std::FILE* file;
  int writeError = 0;
  std::string lastError;

  std::string Failure() const {
    if (writeError != 0) return std::strerror(writeError);
    return lastError.empty() ? std::strerror(errno) : "libtiff: " + lastError;
  }
};

// libtiff's file procedures over an open file.
tsize_t ReadProc(thandle_t, tdata_t, tsize_t) { return 0; }
tsize_t WriteProc(thandle_t handle, tdata_t data, tsize_t size) {
  TiffFile& to = *static_cast<TiffFile*>(handle);
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(size), to.file);
  if (written != static_cast<size_t>(size) && to.writeError == 0) to.writeError = errno;
  return static_cast<tsize_t>(written);
}
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  std::FILE* file = static_cast<TiffFile*>(handle)->file;
  if (fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
  return static_cast<toff_t>(ftello(file));
}
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) {
  std::FILE* file = static_cast<TiffFile*>(handle)->file;
  const off_t at = ftello(file);
  fseeko(file, 0, SEEK_END);
  const off_t end = ftello(file);
  fseeko(file, at, SEEK_SET);
  return static_cast<toff_t>(end);
}
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// libtiff reports through handlers; the last message is kept for ours.
int OnError(TIFF*, void* handle, const char*, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  static_cast<TiffFile*>(handle)->lastError = text;
  return 1;
}

// Row y as TIFF samples in the file's sample type.
void Samples(const PixelFrame& frame, bool gray, int32_t y, uint8_t* out) {
  if (gray) {  // the commonest: red's samples alone, in plain loops the compiler can vectorise
    const uint8_t* pixels = PixelAt(frame, 0, y);
    const int bytes = frame.depth / 8;  // per sample; a pixel holds four
    for (int32_t x = 0; x < frame.width; ++x) {
      const uint8_t* red = pixels + 4 * bytes * x + bytes;
      if (frame.depth == 8) {
        out[x] = *red;
      } else if (frame.depth == 16) {
        uint16_t value;
        std::memcpy(&value, red, sizeof value);
        const uint16_t wide = Png16FromWorld16(value);
        std::memcpy(out + 2 * x, &wide, sizeof wide);  // libtiff writes the machine's byte order and says which
      } else {
        std::memcpy(out + 4 * x, red, sizeof(float));
      }
    }
    return;
  }
  static const int kRgba[] = {1, 2, 3, 0};  // world pixels are A, R, G, B
  for (int32_t x = 0; x < frame.width; ++x) {
    const uint8_t* pixel = PixelAt(frame, x, y);
    for (int channel : kRgba) {
      if (frame.depth == 8) {
        *out++ = pixel[channel];
      } else if (frame.depth == 16) {
        uint16_t value;
        std::memcpy(&value, pixel + 2 * channel, sizeof value);
        const uint16_t wide = Png16FromWorld16(value);
        std::memcpy(out, &wide, sizeof wide);  // libtiff writes the machine's byte order and says which
        out += sizeof wide;
      } else {
        std::memcpy(out, pixel + 4 * channel, sizeof(float));
        out += sizeof(float);
      }
    }
  }
}

// libtiff's predictors, as it applies them to each row before compressing:
// for integers horizontal differencing (each sample minus the same channel
// of the pixel before it, wrapping); for floats the row's bytes regrouped by
// significance, all most significant bytes first, then each byte minus the
// byte `channels` before it. Samples are in the machine's byte order.
void Predict(uint8_t* row, size_t rowBytes, int depth, int channels, std::vector<uint8_t>& scratch) {
  if (depth == 8) {
    for (size_t i = rowBytes; i-- > static_cast<size_t>(channels);)
      row[i] = static_cast<uint8_t>(row[i] - row[i - channels]);
    return;
  }
  if (depth == 16) {
    const size_t count = rowBytes / 2;
    for (size_t i = count; i-- > static_cast<size_t>(channels);) {
      uint16_t value, before;
      std::memcpy(&value, row + 2 * i, 2);
      std::memcpy(&before, row + 2 * (i - channels), 2);
      value = static_cast<uint16_t>(value - before);
      std::memcpy(row + 2 * i, &value, 2);
    }
    return;
  }
  const size_t count = rowBytes / 4;
  scratch.assign(row, row + rowBytes);
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, scratch.data() + 4 * i, 4);
    for (size_t plane = 0; plane < 4; ++plane) row[plane * count + i] = static_cast<uint8_t>(bits >> (24 - 8 * plane));
  }
  for (size_t i = rowBytes; i-- > static_cast<size_t>(channels);)
    row[i] = static_cast<uint8_t>(row[i] - row[i - channels]);
}

// Every strip predicted and deflated on the threads, and written in order as
// soon as it and the strips before it are ready; throws CliError when a
// write fails.
void WriteZipStrips(TIFF* tiff, const TiffFile& to, const PixelFrame& frame, bool gray, int32_t stripRows,
                    int threads) {
  const int channels = gray ? 1 : 4;
  const size_t rowBytes = static_cast<size_t>(frame.width) * channels * (frame.depth / 8);
  const int strips = static_cast<int>((frame.height + stripRows - 1) / stripRows);
  std::vector<std::vector<uint8_t>> compressed(static_cast<size_t>(strips));
  ForEachPartInOrder(
      strips, threads,
      [&](int strip) {
        const int32_t first = strip * stripRows, end = std::min(frame.height, first + stripRows);
        thread_local std::vector<uint8_t> samples, scratch;
        samples.resize(rowBytes * static_cast<size_t>(end - first));
        for (int32_t y = first; y < end; ++y) {
          uint8_t* row = samples.data() + rowBytes * static_cast<size_t>(y - first);
          Samples(frame, gray, y, row);
          Predict(row, rowBytes, frame.depth, channels, scratch);
        }
        compressed[static_cast<size_t>(strip)] = CompressZlib(samples.data(), samples.size());
      },
      [&](int strip) {
        std::vector<uint8_t> data = std::move(compressed[static_cast<size_t>(strip)]);
        if (TIFFWriteRawStrip(tiff, static_cast<uint32_t>(strip), data.data(), static_cast<tmsize_t>(data.size())) < 0)
          throw CliError(to.Failure());
      });
}

bool WriteScanlines(TIFF* tiff, const PixelFrame& frame, bool gray) {
  std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize64(tiff)));
  for (int32_t y = 0; y < frame.height; ++y) {
    Samples(frame, gray, y, row.data());
    if (TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) != 1) return false;
  }
  return true;
}

}  // namespace

void WriteTiff(std::FILE* file, const PixelFrame& frame, const std::string& compression, int threads) {
  const bool gray = IsOpaqueGray(frame, threads);
  const int channels = gray ? 1 : 4;
  const int sampleBytes = frame.depth / 8;
  TiffFile to{file, 0, {}};
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &to);
  TIFF* tiff = TIFFClientOpenExt("output", "w", &to, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                 UnmapProc, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) throw CliError("libtiff: " + (to.lastError.empty() ? std::string("cannot start") : to.lastError));

  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(frame.width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(frame.height));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, frame.depth);
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, frame.depth == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (!gray) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (compression == "none") {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  } else {
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression == "lzw" ? COMPRESSION_LZW : COMPRESSION_ADOBE_DEFLATE);
    // zip strips are predicted by Predict above, which follows this choice.
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, frame.depth == 32 ? PREDICTOR_FLOATINGPOINT : PREDICTOR_HORIZONTAL);
  }
  const size_t rowBytes = static_cast<size_t>(frame.width) * channels * sampleBytes;
  // Strips of about 256 KB.
  const int32_t stripRows = static_cast<int32_t>(std::max<size_t>(1, (size_t{1} << 18) / rowBytes));
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(stripRows));

  bool written = true;
  try {
    if (compression == "zip")
      WriteZipStrips(tiff, to, frame, gray, stripRows, threads);
    else
      written = WriteScanlines(tiff, frame, gray);
  } catch (...) {
    TIFFClose(tiff);
    throw;
  }
  written = written && TIFFWriteDirectory(tiff) == 1;
  TIFFClose(tiff);
  if (!written || std::ferror(file)) throw CliError(to.Failure());
}

}  // namespace vortelle
