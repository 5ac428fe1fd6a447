#include <libdeflate.h>
#include <zlib.h>

#include <memory>

#include "writers/cli_error.h"
#include "writers/deflate.h"

namespace vortelle {
namespace {

using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;

Compressor FastestCompressor() {
  Compressor compressor(libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) throw CliError("not enough memory to compress");
  return compressor;
}

// The writers compress many parts on each thread: each thread keeps one
// compressor and one output buffer, which grows to the largest bound asked
// for and is never zeroed.
struct ThreadCompression {
  Compressor compressor = FastestCompressor();
  std::unique_ptr<uint8_t[]> output;
  size_t capacity = 0;

  uint8_t* OutputOf(size_t bound) {
    if (bound > capacity) {
      output.reset(new uint8_t[bound]);
      capacity = bound;
    }
    return output.get();
  }
};

ThreadCompression& ThisThreadsCompression() {
  thread_local ThreadCompression compression;
  return compression;
}

// libdeflate always ends its output with a final block. To let another run
// follow, find that block by inflating the run with zlib, stopping at every
// block boundary (Z_BLOCK, as zlib's gzjoin example does), clear its BFINAL
// bit, and end on a byte boundary with an empty stored block: the same bytes
// zlib's Z_SYNC_FLUSH would add.
void MakeContinuable(std::vector<uint8_t>& run) {
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) throw CliError("not enough memory to compress");
  thread_local std::vector<uint8_t> scratch(1 << 16);
  inflater.next_in = run.data();
  inflater.avail_in = static_cast<uInt>(run.size());  // runs are far below 4 GB
  size_t lastHeader = 0, end = 0;  // in bits from the start
  bool ended = false;
  while (!ended) {
    inflater.next_out = scratch.data();
    inflater.avail_out = static_cast<uInt>(scratch.size());
    if (inflate(&inflater, Z_BLOCK) != Z_OK) break;
    // data_type: 128 when stopped at a block boundary, 64 when the block
    // before it was the final one, plus the bits of the last byte read that
    // are not used yet.
    if ((inflater.data_type & 128) == 0) continue;
    const size_t at = inflater.total_in * 8 - (inflater.data_type & 7);
    ended = (inflater.data_type & 64) != 0;
    (ended ? end : lastHeader) = at;
  }
  inflateEnd(&inflater);
  if (!ended) throw CliError("the compressed image did not read back");

  run[lastHeader / 8] &= static_cast<uint8_t>(~(1u << (lastHeader % 8)));
  run.resize((end + 7) / 8);
  const unsigned used = end % 8;  // bits of the last byte that belong to the stream
  if (used != 0) run.back() &= static_cast<uint8_t>((1u << used) - 1);
  // The stored block's 3 header bits (not final, type 0) are zeros: in the
  // last byte's spare bits where 3 fit, else in a byte of their own.
  if (used == 0 || used > 5) run.push_back(0);
  run.insert(run.end(), {0x00, 0x00, 0xFF, 0xFF});  // length 0, and its complement
}

}  // namespace

std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size) {
  ThreadCompression& compression = ThisThreadsCompression();
  const size_t bound = libdeflate_zlib_compress_bound(compression.compressor.get(), size);
  uint8_t* output = compression.OutputOf(bound);
  const size_t used = libdeflate_zlib_compress(compression.compressor.get(), data, size, output, bound);
  if (used == 0) throw CliError("libdeflate could not compress the image");
  return std::vector<uint8_t>(output, output + used);
}

std::vector<uint8_t> DeflateRun(const uint8_t* data, size_t size, bool last) {
  ThreadCompression& compression = ThisThreadsCompression();
  const size_t bound = libdeflate_deflate_compress_bound(compression.compressor.get(), size);
  uint8_t* output = compression.OutputOf(bound);
  const size_t used = libdeflate_deflate_compress(compression.compressor.get(), data, size, output, bound);
  if (used == 0) throw CliError("libdeflate could not compress the image");
  std::vector<uint8_t> run;
  run.reserve(used + 6);  // room for the end MakeContinuable adds
  run.assign(output, output + used);
  if (!last) MakeContinuable(run);
  return run;
}

uint32_t Adler32(const uint8_t* data, size_t size) { return libdeflate_adler32(1, data, size); }

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) { return libdeflate_crc32(crc, data, size); }

}  // namespace vortelle
