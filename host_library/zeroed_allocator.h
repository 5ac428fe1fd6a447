// An allocator whose memory starts as zeros without being written here: it
// comes from calloc, and sizing a vector with it leaves the bytes as they
// came. A frame of several megabytes is then a run of untouched zero pages
// from the system, which the threads that paint it fault in side by side,
// instead of one thread filling the whole world with zeros first.
//
// Bytes re-exposed by growing a vector within its capacity keep what they
// held: size such a vector once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vortelle {

template <class T>
struct ZeroedAllocator {
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    void* memory = std::calloc(n, sizeof(T));
    if (memory == nullptr) throw std::bad_alloc();
#ifdef __linux__
    AskForHugePages(memory, n * sizeof(T));
#endif
    return static_cast<T*>(memory);
  }
  void deallocate(T* p, std::size_t) noexcept { std::free(p); }

  // Value-initialisation (what resize and the size constructor ask for)
  // becomes default-initialisation: calloc's zeros stay unwritten.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

#ifdef __linux__
  // A frame's pages faulted in 2 MB at a time where the system allows it
  // (transparent huge pages in "madvise" mode): a 4K frame is then a few
  // dozen faults instead of eight thousand. Only whole huge pages inside the
  // block are asked for; a refusal changes nothing but speed.
  static void AskForHugePages(void* memory, std::size_t bytes) {
    constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1), end = (begin + bytes) & ~(kHuge - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
#endif

  friend bool operator==(ZeroedAllocator, ZeroedAllocator) noexcept { return true; }
};

}  // namespace vortelle
