#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "host_library/zeroed_allocator.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vortelle {
namespace {

#ifdef __linux__
// Blocks of a huge page or more get a mapping of their own, aligned to 2 MB
// and a whole number of 2 MB long, and ask for transparent huge pages (which
// this system gives in its "madvise" mode): a 4K frame is then a few dozen
// faults instead of eight thousand. Inside a calloc'd block only the whole
// huge pages could be asked for, and the few megabytes past the last 2 MB
// boundary stayed 4 KB pages, whose 512 faults per 2 MB fell on the frame's
// last band. A refused request changes nothing but speed.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

void* MapZeroed(std::size_t bytes) {
  const std::size_t mapped = MappedBytes(bytes);
  void* area = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  // Keep the aligned block; give back the slack on either side of it.
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::uintptr_t end = start + mapped + kHugePage, blockEnd = aligned + mapped;
  if (aligned > start) munmap(area, aligned - start);
  if (end > blockEnd) munmap(reinterpret_cast<void*>(blockEnd), end - blockEnd);
  madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

// Blocks given back, kept for the next block of the same size: a loop's
// frames come one after another at one size, and clearing a kept block here
// costs a fraction of what the system takes to fault in and clear fresh
// pages (on a virtual machine, a tenth of a 1920×1080 loop's time). Only
// blocks up to 16 MiB: a bigger one is cleared faster by the painting
// threads' page faults side by side than by one thread here. A few, and a
// bounded total, so a long-running process holds little it does not use.
constexpr std::size_t kKeptBlockBytes = std::size_t{16} << 20;
constexpr std::size_t kKeptBlocks = 32;
constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

struct KeptBlock {
  void* memory;
  std::size_t mapped;
};

// Never destroyed: frames freed by destructors at exit still find them.
struct KeptBlocks {
  std::mutex lock;
  std::vector<KeptBlock> blocks;  // guarded by lock
  std::size_t bytes = 0;          // guarded by lock
};
KeptBlocks& Kept() {
  static KeptBlocks* kept = new KeptBlocks;
  return *kept;
}

void* TakeKept(std::size_t mapped) {
  KeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  for (auto block = kept.blocks.begin(); block != kept.blocks.end(); ++block) {
    if (block->mapped != mapped) continue;
    void* memory = block->memory;
    kept.bytes -= mapped;
    kept.blocks.erase(block);
    return memory;
  }
  return nullptr;
}

bool Keep(void* memory, std::size_t mapped) {
  KeptBlocks& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  if (mapped > kKeptBlockBytes || kept.blocks.size() >= kKeptBlocks || kept.bytes + mapped > kKeptBytes) return false;
  kept.blocks.push_back({memory, mapped});
  kept.bytes += mapped;
  return true;
}
#endif

}  // namespace

void* AllocateZeroed(std::size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugePage) {
    if (void* memory = TakeKept(MappedBytes(bytes))) {
      std::memset(memory, 0, bytes);  // what an earlier frame left
      return memory;
    }
    return MapZeroed(bytes);
  }
#endif
  void* memory = std::calloc(bytes > 0 ? bytes : 1, 1);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreeZeroed(void* memory, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef __linux__
  if (bytes >= kHugePage) {
    if (!Keep(memory, MappedBytes(bytes))) munmap(memory, MappedBytes(bytes));
    return;
  }
#endif
  std::free(memory);
}

}  // namespace vortelle
