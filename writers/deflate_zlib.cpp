#include <zlib.h>

#include <algorithm>

#include "writers/cli_error.h"
#include "writers/deflate.h"

namespace vortelle {
namespace {

// data through a deflate stream made by deflateInit2 with windowBits, the
// input ended by `end` (Z_FINISH, or Z_SYNC_FLUSH to stop on a byte boundary).
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int windowBits, int end) {
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw CliError("zlib could not start");
  std::vector<uint8_t> compressed;
  std::vector<uint8_t> chunk(1 << 16);
  // zlib counts in 32-bit units: large images go in parts (zlib's zpipe.c).
  constexpr size_t kPart = size_t{1} << 30;
  size_t offered = 0;
  int flush = Z_NO_FLUSH, result = Z_OK;
  do {
    const size_t part = std::min(size - offered, kPart);
    stream.next_in = const_cast<uint8_t*>(data + offered);
    stream.avail_in = static_cast<uInt>(part);
    offered += part;
    flush = offered == size ? end : Z_NO_FLUSH;
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      result = deflate(&stream, flush);
      compressed.insert(compressed.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (flush == Z_NO_FLUSH);
  deflateEnd(&stream);
  // A flush that filled the output exactly is asked again and answers Z_BUF_ERROR: nothing left to do.
  const bool done = end == Z_FINISH ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR;
  if (!done) throw CliError("zlib could not compress the image");
  return compressed;
}

}  // namespace

std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size) { return Deflate(data, size, 15, Z_FINISH); }

std::vector<uint8_t> DeflateRun(const uint8_t* data, size_t size, bool last) {
  return Deflate(data, size, -15, last ? Z_FINISH : Z_SYNC_FLUSH);
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uLong adler = adler32(0, nullptr, 0);
  while (size > 0) {
    const uInt part = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    adler = adler32(adler, data, part);
    data += part;
    size -= part;
  }
  return static_cast<uint32_t>(adler);
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
  while (size > 0) {
    const uInt part = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, data, part));
    data += part;
    size -= part;
  }
  return crc;
}

}  // namespace vortelle
