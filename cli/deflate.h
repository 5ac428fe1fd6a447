// The deflate compression the PNG writer needs, from whichever library the
// build has: libdeflate on Linux (about twice as fast as zlib at its fastest
// level, and smaller), zlib in the Windows build (Debian packages zlib for
// mingw, not libdeflate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vortelle {

// data as one zlib stream (RFC 1950), at the library's fastest level.
std::vector<uint8_t> CompressZlib(const uint8_t* data, size_t size);

// The CRC-32 of PNG chunks and gzip, continued from crc (0 to start).
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace vortelle
