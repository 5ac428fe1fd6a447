#include "cli/zlib_parts.h"

#include <zlib.h>

#include "cli/deflate.h"
#include "cli/parallel_parts.h"

namespace vortelle {

std::vector<uint8_t> ZlibFromParts(int parts, int threads,
                                   const std::function<void(int part, std::vector<uint8_t>& bytes)>& partData) {
  struct Run {
    std::vector<uint8_t> deflated;
    uint32_t adler = 1;
    size_t size = 0;
  };
  std::vector<Run> runs(static_cast<size_t>(parts));
  ForEachPart(parts, threads, [&](int part) {
    std::vector<uint8_t> bytes;
    partData(part, bytes);
    Run& run = runs[static_cast<size_t>(part)];
    run.deflated = DeflateRun(bytes.data(), bytes.size(), part == parts - 1);
    run.adler = Adler32(bytes.data(), bytes.size());
    run.size = bytes.size();
  });

  // The header: deflate with a 32 KB window, the fastest level; the two
  // bytes as a big-endian number are a multiple of 31.
  std::vector<uint8_t> stream = {0x78, 0x01};
  size_t total = stream.size() + 4;
  for (const Run& run : runs) total += run.deflated.size();
  stream.reserve(total);
  uLong adler = 1;
  for (const Run& run : runs) {
    stream.insert(stream.end(), run.deflated.begin(), run.deflated.end());
    adler = adler32_combine(adler, run.adler, static_cast<z_off_t>(run.size));  // parts are far below 2 GB
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
  return stream;
}

}  // namespace vortelle
