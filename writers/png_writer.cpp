// PNG written here, over the build's deflate library (deflate.h): libpng
// cannot use libdeflate, which halves the time to write a frame, and Debian
// has no libpng for mingw. The container is small: the signature, a header,
// the compressed rows and an end, each chunk with its CRC.
//
// 8-bit worlds become 8-bit PNG and 16-bit worlds 16-bit PNG, widened from
// the host's 0..32768 to 0..65535; one gray channel when the frame is opaque
// gray, RGBA otherwise. Every row goes through the "up" filter (the
// difference from the row above), which suits the smooth fields best of the
// cheap filters (bench/output_bench). Groups of rows are filtered and
// deflated on several threads and joined into the one zlib stream PNG holds.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "writers/cli_error.h"
#include "writers/deflate.h"
#include "writers/image_output.h"
#include "writers/image_pixels.h"
#include "writers/zlib_parts.h"

namespace vortelle {
namespace {

// The filtered bytes deflated as one part of the stream (zlib_parts.h).
// 256 KB cost 0.9 % in size on a 16-bit 4K frame (1 MB: 0.2 %, 128 KB:
// 1.8 %) and give a 1080p 8-bit frame 8 parts to share.
constexpr size_t kPngPartBytes = size_t{256} << 10;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void WriteBytes(std::FILE* file, const uint8_t* data, size_t size) {
  if (std::fwrite(data, 1, size, file) != size) throw CliError(std::strerror(errno));
}

// Chunks hold at most 2^31 - 1 bytes; readers like them far smaller.
constexpr size_t kIdatBytes = size_t{1} << 22;

struct Bytes {
  const uint8_t* data;
  size_t size;
};

// One chunk whose data is the spans one after another.
void WriteChunk(std::FILE* file, const char type[4], const std::vector<Bytes>& spans) {
  size_t size = 0;
  for (const Bytes& span : spans) size += span.size;
  std::vector<uint8_t> head;
  Put32(head, static_cast<uint32_t>(size));
  head.insert(head.end(), type, type + 4);
  uint32_t crc = Crc32(0, head.data() + 4, 4);
  WriteBytes(file, head.data(), head.size());
  for (const Bytes& span : spans) {
    if (span.size == 0) continue;  // given no data, the libraries start the CRC afresh
    crc = Crc32(crc, span.data, span.size);
    WriteBytes(file, span.data, span.size);
  }
  std::vector<uint8_t> tail;
  Put32(tail, crc);
  WriteBytes(file, tail.data(), tail.size());
}

// The zlib stream in IDAT chunks of kIdatBytes (the last one shorter),
// written from its pieces as they come: a chunk goes out once all its bytes
// are there.
class IdatChunks {
 public:
  explicit IdatChunks(std::FILE* file) : file_(file) {}

  void Add(std::vector<uint8_t>&& piece) {
    pendingBytes_ += piece.size();
    pending_.push_back(std::move(piece));
    while (pendingBytes_ >= kIdatBytes) Write(kIdatBytes);
  }

  // The last chunk, of what is left.
  void Finish() {
    if (pendingBytes_ > 0) Write(pendingBytes_);
  }

 private:
  void Write(size_t size) {
    std::vector<Bytes> spans;
    size_t taken = 0;  // whole pieces the chunk ends
    for (size_t need = size; need > 0;) {
      const std::vector<uint8_t>& bytes = pending_[taken];
      const size_t take = std::min(need, bytes.size() - offset_);
      spans.push_back({bytes.data() + offset_, take});
      offset_ += take;
      need -= take;
      if (offset_ == bytes.size()) ++taken, offset_ = 0;
    }
    WriteChunk(file_, "IDAT", spans);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    pendingBytes_ -= size;
  }

  std::FILE* file_;
  std::vector<std::vector<uint8_t>> pending_;  // pieces not yet written whole
  size_t offset_ = 0;                           // bytes of the first piece already written
  size_t pendingBytes_ = 0;                     // not yet written
};

// Row y as PNG samples: gray or R, G, B, A; 8-bit, or 16-bit big-endian.
void Samples(const PixelFrame& frame, bool gray, int32_t y, uint8_t* out) {
  const uint8_t* pixels = PixelAt(frame, 0, y);
  if (gray) {  // the commonest: red's samples alone, in plain loops the compiler can vectorise
    if (frame.depth == 8) {
      for (int32_t x = 0; x < frame.width; ++x) out[x] = pixels[4 * x + 1];
    } else {
      for (int32_t x = 0; x < frame.width; ++x) {
        uint16_t value;
        std::memcpy(&value, pixels + 8 * x + 2, sizeof value);
        const uint16_t wide = Png16FromWorld16(value);
        out[2 * x] = static_cast<uint8_t>(wide >> 8);
        out[2 * x + 1] = static_cast<uint8_t>(wide & 0xFF);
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
      } else {
        uint16_t value;
        std::memcpy(&value, pixel + 2 * channel, sizeof value);
        const uint16_t wide = Png16FromWorld16(value);
        *out++ = static_cast<uint8_t>(wide >> 8);
        *out++ = static_cast<uint8_t>(wide & 0xFF);
      }
    }
  }
}

}  // namespace

void WritePng(std::FILE* file, const PixelFrame& frame, int threads) {
  if (frame.depth != 8 && frame.depth != 16) throw CliError("PNG holds 8 or 16 bits per channel");
  const bool gray = IsOpaqueGray(frame, threads);
  const size_t rowBytes = static_cast<size_t>(frame.width) * (gray ? 1 : 4) * (frame.depth == 8 ? 1 : 2);

  // Rows are filtered and deflated in groups of about kPngPartBytes, on the
  // threads, and written as the groups before them are; the group size does
  // not depend on their number, so neither do the file's bytes.
  const int32_t groupRows = static_cast<int32_t>(std::max<size_t>(1, kPngPartBytes / (rowBytes + 1)));
  const int groups = static_cast<int>((frame.height + groupRows - 1) / groupRows);

  static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  WriteBytes(file, kSignature, sizeof kSignature);
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(frame.width));
  Put32(header, static_cast<uint32_t>(frame.height));
  header.push_back(static_cast<uint8_t>(frame.depth));  // bits per sample
  header.push_back(gray ? 0 : 6);                       // gray, or RGBA
  header.insert(header.end(), {0, 0, 0});               // deflate, adaptive filtering, no interlace
  WriteChunk(file, "IHDR", {{header.data(), header.size()}});
  IdatChunks idat(file);
  ZlibFromParts(
      groups, threads,
      [&](int group, std::vector<uint8_t>& out) {
        const int32_t first = group * groupRows, end = std::min(frame.height, first + groupRows);
        out.resize((rowBytes + 1) * static_cast<size_t>(end - first));
        // Filter type 2 ("up") and the row's differences from the row above.
        std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
        if (first > 0) Samples(frame, gray, first - 1, previous.data());
        uint8_t* at = out.data();
        for (int32_t y = first; y < end; ++y) {
          Samples(frame, gray, y, current.data());
          *at++ = 2;
          for (size_t i = 0; i < rowBytes; ++i) at[i] = static_cast<uint8_t>(current[i] - previous[i]);
          at += rowBytes;
          previous.swap(current);
        }
      },
      [&](std::vector<uint8_t>&& piece) { idat.Add(std::move(piece)); });
  idat.Finish();
  WriteChunk(file, "IEND", {});
}

}  // namespace vortelle
