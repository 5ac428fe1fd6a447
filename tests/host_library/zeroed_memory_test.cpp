// Frames' memory: zeros from the start at every size, below and above the
// huge-page size where the way it is obtained changes, writable to its last
// byte, and given back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host_library/pixel_frame.h"
#include "host_library/zeroed_allocator.h"

namespace vortelle {
namespace {

constexpr size_t kMiB = size_t{1} << 20;

TEST(ZeroedMemory, EveryByteIsZeroAndWritableAtEverySize) {
  for (size_t bytes : {size_t{1}, size_t{4095}, 2 * kMiB - 1, 2 * kMiB, 2 * kMiB + 1, 33 * kMiB + 12345}) {
    // Twice each: the second block may reuse memory the first one dirtied.
    for (int round = 0; round < 2; ++round) {
      auto* memory = static_cast<unsigned char*>(AllocateZeroed(bytes));
      ASSERT_NE(memory, nullptr);
      EXPECT_TRUE(std::all_of(memory, memory + bytes, [](unsigned char b) { return b == 0; })) << bytes << " bytes";
      std::memset(memory, 0xA5, bytes);
      EXPECT_EQ(memory[bytes - 1], 0xA5) << bytes << " bytes";
      FreeZeroed(memory, bytes);
    }
  }
}

TEST(ZeroedMemory, AFrameSizedOnceIsZeroWithoutBeingWritten) {
  for (size_t bytes : {size_t{64}, 9 * kMiB}) {
    for (int round = 0; round < 2; ++round) {
      FrameBytes frame;
      frame.resize(bytes);
      EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<std::ptrdiff_t>(bytes));
      std::fill(frame.begin(), frame.end(), uint8_t{7});
    }
  }
}

}  // namespace
}  // namespace vortelle
