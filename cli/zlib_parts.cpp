#include "cli/zlib_parts.h"

#include <zlib.h>

#include "cli/deflate.h"
#include "cli/parallel_parts.h"

namespace vortelle {

ZlibPieces ZlibFromParts(int parts, int threads,
                         const std::function<void(int part, std::vector<uint8_t>& bytes)>& partData) {
  struct Check {
    uint32_t adler = 1;
    size_t size = 0;
  };
  std::vector<Check> checks(static_cast<size_t>(parts));
  // The header: deflate with a 32 KB window, the fastest level; the two
  // bytes as a big-endian number are a multiple of 31.
  ZlibPieces pieces(static_cast<size_t>(parts) + 2);
  pieces.front() = {0x78, 0x01};
  ForEachPart(parts, threads, [&](int part) {
    thread_local std::vector<uint8_t> bytes;
    partData(part, bytes);
    pieces[static_cast<size_t>(part) + 1] = DeflateRun(bytes.data(), bytes.size(), part == parts - 1);
    checks[static_cast<size_t>(part)] = {Adler32(bytes.data(), bytes.size()), bytes.size()};
  });

  uLong adler = 1;
  for (const Check& check : checks)
    adler = adler32_combine(adler, check.adler, static_cast<z_off_t>(check.size));  // parts are far below 2 GB
  for (int shift = 24; shift >= 0; shift -= 8) pieces.back().push_back(static_cast<uint8_t>(adler >> shift));
  return pieces;
}

}  // namespace vortelle
