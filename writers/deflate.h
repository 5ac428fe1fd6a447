// The deflate compression the writers need, from whichever library the
// build has: libdeflate on Linux (about twice as fast as zlib at its fastest
// level, and smaller), zlib in the Windows build (Debian packages zlib for
// mingw, not libdeflate). Both builds link zlib, whose Adler-32 arithmetic
// and block-by-block inflate the parallel stream (zlib_parts.h) relies on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortelle {

// data as one zlib stream (RFC 1950), at the library's fastest level.
std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size);

// data as raw deflate (RFC 1951) at the fastest level, to be one run of a
// longer stream: the last run ends the stream (its last block is final);
// any other ends on a byte boundary with no final block, so the next run's
// blocks can follow it directly, as after zlib's Z_SYNC_FLUSH.
std::vector<uint8_t> DeflateRun(const uint8_t* data, size_t size, bool last);

// The Adler-32 of data (the zlib stream's check value), from the start.
uint32_t Adler32(const uint8_t* data, size_t size);

// The CRC-32 of PNG chunks and gzip, continued from crc (0 to start).
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace vortelle
