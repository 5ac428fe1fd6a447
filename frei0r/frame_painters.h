// Paints a frame's rows on the processor's cores: an editor previews in real
// time, and the host calls the source on one thread.
#pragma once

#include <cstdint>
#include <functional>

namespace vortelle {

// Runs paint(first, end) over bands that together cover rows 0 .. height − 1,
// on up to `threads` threads (the calling thread is one of them), and returns
// when every band is done. Bands no thread could be started for are painted
// on the calling thread.
void PaintRowsInBands(int64_t width, int64_t height, int threads,
                      const std::function<void(int64_t first, int64_t end)>& paint);

}  // namespace vortelle
