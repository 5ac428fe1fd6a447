#include "writers/zlib_parts.h"

#include <zlib.h>

#include "writers/deflate.h"
#include "writers/parallel_parts.h"

namespace vortelle {

void ZlibFromParts(int parts, int threads, const std::function<void(int part, std::vector<uint8_t>& bytes)>& partData,
                   const std::function<void(std::vector<uint8_t>&& piece)>& emit) {
  struct Part {
    std::vector<uint8_t> run;
    uint32_t adler = 1;
    size_t size = 0;
  };
  std::vector<Part> made(static_cast<size_t>(parts));
  // The header: deflate with a 32 KB window, the fastest level; the two
  // bytes as a big-endian number are a multiple of 31.
  emit({0x78, 0x01});
  uLong adler = 1;
  ForEachPartInOrder(
      parts, threads,
      [&](int part) {
        thread_local std::vector<uint8_t> bytes;
        partData(part, bytes);
        made[static_cast<size_t>(part)] = {DeflateRun(bytes.data(), bytes.size(), part == parts - 1),
                                           Adler32(bytes.data(), bytes.size()), bytes.size()};
      },
      [&](int part) {
        Part& ready = made[static_cast<size_t>(part)];
        adler = adler32_combine(adler, ready.adler, static_cast<z_off_t>(ready.size));  // parts are far below 2 GB
        emit(std::move(ready.run));
      });
  std::vector<uint8_t> check;
  for (int shift = 24; shift >= 0; shift -= 8) check.push_back(static_cast<uint8_t>(adler >> shift));
  emit(std::move(check));
}

}  // namespace vortelle
