/*
 * Renders a slice of a loop on several threads that draw frame numbers from one shared counter. A
 * thread may leave its frame to others through take; otherwise it sets the phase in its own copy
 * of the values, renders, and hands the frame to write. The calling thread settles beforehand how
 * many frames fit in memory, and throws the earliest recorded failure after the threads have
 * ended.
 */
#include "jobs/loop_render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "effect/param_table.h"
#include "host_library/host_error.h"
#include "host_library/threads.h"
#include "jobs/frame_memory.h"
#include "jobs/progress.h"
#include "writers/cli_error.h"

namespace vortelle {

// A parameter of that name but another kind is passed over, since the loop advances an angle.
int AnimationPhaseIndex(const LoadedEffect& effect) {
  const std::string name = RowOf(kAnimationPhase).name;
  for (const ParamDecl& decl : effect.decls)
    if (decl.name == name && decl.kind == ParamKind::kAngle) return decl.index;
  throw CliError("the plug-in declares no \"" + name + "\" angle to loop over");
}

namespace {

// Decimal gigabytes: 2500000000 bytes read as "2.5 GB".
std::string Gigabytes(uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

}  // namespace

void RenderLoop(const LoadedEffect& effect, const ParamValues& values, const LoopRequest& request) {
  const int phaseIndex = AnimationPhaseIndex(effect);
  const double startPhase = values[phaseIndex].x;
  const int total = request.last - request.first + 1;

  std::atomic<int> next{request.first};
  std::atomic<int> written{request.first};  // in order: the frame whose turn it is
  std::atomic<int> done{0};
  std::atomic<int> left{0};  // to others, by request.take
  std::atomic<bool> stop{false};
  Mutex failureLock;
  // One past the slice, so the first failure recorded is lower whichever frame it hits.
  int failedFrame = request.last + 1;
  std::string failure;

  // Each thread takes the next frame until none are left or one has failed.
  // In order, a rendered frame waits for its turn: at most one frame per
  // thread is held.
  auto work = [&] {
    // Each thread changes the phase in a copy of its own; a shared one would mix up frames.
    ParamValues frameValues = values;
    for (int k = next++; k <= request.last && !stop; k = next++) {
      try {
        if (request.take && !request.take(k)) {
          ++left;
          // written does not advance here, so take must not be combined with inOrder: later frames
          // would wait for a turn that never comes.
          continue;
        }
        // From 30 degrees, frame 45 of 120 gets 30 + 360·45/120 = 165. k counts within the whole
        // loop, so slices rendered apart fit together.
        frameValues[phaseIndex].x = LoopPhase(startPhase, k, request.frames);
        const PixelFrame frame =
            RenderShapedFrame(effect, frameValues, request.shape, request.depth, request.control);
        if (request.inOrder)
          while (written.load() != k && !stop) std::this_thread::sleep_for(std::chrono::microseconds(500));
        // The wait above also ends on stop, before this frame's turn; writing it then would break
        // the order.
        if (stop) break;
        request.write(k, frame);
        const int nowDone = ++done;
        // Advanced only after write has returned, which keeps two in-order writes from
        // overlapping.
        ++written;
        if (request.progress) request.progress(nowDone, total - left);
      } catch (const std::exception& error) {
        // Of several frames failing at once, report the earliest.
        std::lock_guard<Mutex> lock(failureLock);
        if (k < failedFrame) {
          failedFrame = k;
          failure = "frame " + std::to_string(k) + ": " + error.what();
        }
        stop = true;
      }
    }
  };

  const auto start = std::chrono::steady_clock::now();
  auto line = [&] {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return FormatProgress(done, total - left, seconds);
  };
  // Fewer frames at once when they are big, and none when one cannot fit.
  const uint64_t frameBytes = FrameBytesInFlight(request.shape, request.depth);
  const uint64_t available = AvailableMemory();
  const int inFlight = FramesThatFit(std::max(1, std::min(request.jobs, total)), frameBytes, available);
  if (inFlight == 0)
    throw CliError("a " + std::to_string(request.shape.width) + "x" + std::to_string(request.shape.height) + " frame at " +
                   std::to_string(request.depth) + " bits needs about " + Gigabytes(frameBytes) +
                   " of memory while it is rendered and written, and only " + Gigabytes(available) +
                   " is free; render a smaller frame or free memory");
  RunOnThreads(inFlight, work, [&] {
    // Padding to 60 columns wipes the rest of a longer line printed before.
    if (request.showProgress) std::fprintf(stderr, "\r%-60s", line().c_str());
  });
  if (request.showProgress) std::fprintf(stderr, "\r%-60s\n", line().c_str());
  // Asked before the failure is looked at, because a cancelled frame also lands there as an
  // exception and would be reported as a failed frame.
  if (request.control && request.control->cancel && request.control->cancel()) throw RenderCanceled();
  if (!failure.empty()) throw CliError(failure);
}

}  // namespace vortelle
