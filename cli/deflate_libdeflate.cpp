/*
 * Compresses the whole buffer in one libdeflate call, into space reserved up front, and hands
 * CRC-32 straight to the library.
 */
#include <libdeflate.h>

#include <memory>

#include "cli/cli_error.h"
#include "cli/deflate.h"

namespace vortelle {

std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size) {
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) throw CliError("not enough memory to compress");
  // The bound covers the worst case for size bytes, so the 0 libdeflate returns for too little
  // room is not expected.
  std::vector<uint8_t> compressed(libdeflate_zlib_compress_bound(compressor.get(), size));
  const size_t used = libdeflate_zlib_compress(compressor.get(), data, size, compressed.data(), compressed.size());
  if (used == 0) throw CliError("libdeflate could not compress the image");
  compressed.resize(used);
  return compressed;
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) { return libdeflate_crc32(crc, data, size); }

}  // namespace vortelle
