// An allocator whose memory starts as zeros without being written here, and
// sizing a vector with it leaves the bytes as they came. A frame of several
// megabytes is then a run of untouched zero pages from the system, which the
// threads that paint it fault in side by side, instead of one thread filling
// the whole world with zeros first. A block of up to 16 MiB given back is
// kept for the next of its size and cleared then, which costs less than
// fresh pages.
//
// Bytes re-exposed by growing a vector within its capacity keep what they
// held: size such a vector once.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace vortelle {

// `bytes` of zeros (bad_alloc when there is no room), and their release.
// Free with the same count.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* memory, std::size_t bytes) noexcept;

template <class T>
struct ZeroedAllocator {
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(AllocateZeroed(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeZeroed(p, n * sizeof(T)); }

  // Value-initialisation (what resize and the size constructor ask for)
  // becomes default-initialisation: the zeros stay unwritten.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  friend bool operator==(ZeroedAllocator, ZeroedAllocator) noexcept { return true; }
};

}  // namespace vortelle
