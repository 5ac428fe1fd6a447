/*
 * Feeds the input to zlib in parts and gathers the output through a 64 KiB buffer, so the
 * compressed size need not be known beforehand.
 */
#include <zlib.h>

#include <algorithm>

#include "cli/cli_error.h"
#include "cli/deflate.h"

namespace vortelle {

std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size) {
  z_stream stream{};
  if (deflateInit(&stream, 1) != Z_OK) throw CliError("zlib could not start");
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
    // Z_FINISH goes with the last part only: 2.5 GiB is offered as 1, 1 and 0.5 GiB. Empty input
    // gets it at once and still makes a valid stream.
    flush = offered == size ? Z_FINISH : Z_NO_FLUSH;
    // A full buffer may mean more output is waiting, so deflate runs again until it leaves room.
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      result = deflate(&stream, flush);
      compressed.insert(compressed.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw CliError("zlib could not compress the image");
  return compressed;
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
