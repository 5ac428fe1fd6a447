#include "frei0r/frame_painters.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace vortelle {

namespace {

// Below about a millisecond of work (at the widest kernel) a thread costs
// more to start than it saves.
constexpr int64_t kMinBandPixels = 65536;

}  // namespace

void PaintRowsInBands(int64_t width, int64_t height, int threads,
                      const std::function<void(int64_t first, int64_t end)>& paint) {
  if (width <= 0 || height <= 0) return;
  const int64_t bands = std::max<int64_t>(1, std::min({static_cast<int64_t>(threads), height,
                                                       width * height / kMinBandPixels}));
  const auto band = [&](int64_t b) { paint(height * b / bands, height * (b + 1) / bands); };
  std::vector<std::thread> started;
  int64_t next = 1;
  try {
    started.reserve(static_cast<size_t>(bands - 1));
    for (; next < bands; ++next) started.emplace_back(band, next);
  } catch (const std::system_error&) {
    // No more threads: the rest are painted here.
  } catch (const std::bad_alloc&) {
  }
  band(0);
  for (int64_t b = next; b < bands; ++b) band(b);
  for (std::thread& thread : started) thread.join();
}

}  // namespace vortelle
