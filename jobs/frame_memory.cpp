/*
 * Works out what one frame in flight costs and what memory is left, and cuts a wanted number of
 * frames to what fits. FramesThatFit takes an amount of 0 as unknown and then returns the wanted
 * number.
 */
#include "jobs/frame_memory.h"

#include <algorithm>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vortelle {
namespace {

uint64_t BytesPerPixel(int depth) { return depth == 32 ? 16 : depth == 16 ? 8 : 4; }

#ifndef _WIN32
// A number from a one-line file, or 0 ("max", missing).
uint64_t NumberIn(const char* path) {
  std::ifstream file(path);
  uint64_t value = 0;
  return file >> value ? value : 0;
}
#endif

}  // namespace

uint64_t FrameBytesInFlight(const FrameShape& shape, int depth) {
  // The sides are widened before multiplying, so the product is not limited to 32 bits. A 1600x200
  // cover frame at depth 8 counts (1600 * 1600 + 1600 * 200) * 4 = 11,520,000 bytes.
  const uint64_t world = static_cast<uint64_t>(RenderWidth(shape)) * static_cast<uint64_t>(RenderHeight(shape));
  const uint64_t frame = static_cast<uint64_t>(shape.width) * static_cast<uint64_t>(shape.height);
  return (world + frame) * BytesPerPixel(depth);
}

uint64_t AvailableMemory() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless dwLength holds the structure's size.
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
#else
  uint64_t available = 0;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string key; meminfo >> key;) {
    uint64_t kilobytes = 0;
    meminfo >> kilobytes;
    if (key == "MemAvailable:") {
      available = kilobytes * 1024;
      break;
    }
    meminfo.ignore(256, '\n');
  }
  // The limit of the process's own cgroup (v2), when it is the smaller.
  std::ifstream cgroups("/proc/self/cgroup");
  std::string line, group;
  // The v2 entry reads "0::/some/group"; dropping three characters leaves the path below the mount
  // point.
  while (std::getline(cgroups, line))
    if (line.rfind("0::", 0) == 0) group = "/sys/fs/cgroup" + line.substr(3);
  if (!group.empty() && group.back() == '/') group.pop_back();
  const uint64_t limit = NumberIn((group + "/memory.max").c_str()), used = NumberIn((group + "/memory.current").c_str());
  if (limit > 0) {
    const uint64_t left = limit > used ? limit - used : 0;
    // Without a MemAvailable figure the minimum would be 0, so the cgroup's figure stands alone.
    available = available == 0 ? left : std::min(available, left);
  }
  return available;
#endif
}

int FramesThatFit(int wanted, uint64_t frameBytes, uint64_t available) {
  if (available == 0 || frameBytes == 0) return wanted;
  if (frameBytes > available) return 0;
  // With 1000 bytes available, frames of 200 give 1000 / 2 / 200 = 2. Frames of 600 give 0, raised
  // to 1 because one was just found to fit.
  const uint64_t fit = std::max<uint64_t>(1, available / 2 / frameBytes);
  return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(wanted), fit));
}

}  // namespace vortelle
