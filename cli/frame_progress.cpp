#include "cli/frame_progress.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "cli/progress.h"
#include "host_library/threads.h"

namespace vortelle {

PixelFrame RenderFrameShowingProgress(const LoadedEffect& effect, const ParamValues& values, int32_t width,
                                      int32_t height, int depth) {
  // The effect reports bands done from whichever thread paints; the line is
  // drawn here, from the waiting thread.
  std::atomic<int32_t> done{0}, total{0};
  RenderControl control;
  control.progress = [&](int32_t current, int32_t count) {
    total = count;
    done = current;
  };
  std::optional<PixelFrame> frame;
  std::exception_ptr failure;
  const auto start = std::chrono::steady_clock::now();
  bool drawn = false;
  auto draw = [&](bool final) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (total == 0 || (!drawn && (final || seconds < 0.25))) return;
    std::fprintf(stderr, "\r%-60s%s", FormatProgress(done, total, seconds, "bands").c_str(), final ? "\n" : "");
    drawn = true;
  };
  RunOnThreads(1, [&] {
    try {
      frame = RenderEffectFrame(effect, values, width, height, depth, &control);
    } catch (...) {
      failure = std::current_exception();
    }
  }, [&] { draw(false); });
  // Only thread 0 reports, and it may have stopped while others painted the
  // last bands: a whole frame has them all done.
  if (!failure) done = total.load();
  draw(true);
  if (failure) std::rethrow_exception(failure);
  return std::move(*frame);
}

}  // namespace vortelle
