// How many frames of a loop may be in flight at once without running the
// machine out of memory: each holds its world while it renders and while it
// is written, so a loop of big frames on many cores could want several times
// the memory there is.
#pragma once

#include <cstdint>

#include "jobs/frame_fit.h"

namespace vortelle {

// Bytes one frame in flight holds: the world it is rendered in and the frame
// written from it (cropped from the world for cover, or the writer's copy).
uint64_t FrameBytesInFlight(const FrameShape& shape, int depth);

// Bytes of memory the process may still take (Linux: the kernel's estimate
// of available memory, less when its cgroup allows less; Windows: available
// physical memory); 0 when unknown.
uint64_t AvailableMemory();

// Of wanted frames in flight (the threads a loop would use), how many fit in
// half the available memory, leaving room for all else: at least 1 when one
// frame fits in what is available, 0 when not even one does. Unknown memory
// (0) leaves wanted as it is.
int FramesThatFit(int wanted, uint64_t frameBytes, uint64_t available);

}  // namespace vortelle
