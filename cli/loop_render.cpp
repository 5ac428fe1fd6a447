/*
 * Renders a slice of a looping animation on several threads and passes each frame to the request's
 * write callback. Workers claim frame numbers from a shared counter, while other atomics carry the
 * progress, the turn to write and the order to stop; the failure record has its own mutex. Errors
 * are kept until RunOnThreads returns and are thrown from the calling thread.
 */
#include "cli/loop_render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "cli/cli_error.h"
#include "cli/progress.h"
#include "effect/param_table.h"
#include "host_library/host_error.h"
#include "host_library/threads.h"

namespace vortelle {

// Name and kind must both match: a parameter of that name that is not an angle is passed over.
int AnimationPhaseIndex(const LoadedEffect& effect) {
  const std::string name = RowOf(kAnimationPhase).name;
  for (const ParamDecl& decl : effect.decls)
    if (decl.name == name && decl.kind == ParamKind::kAngle) return decl.index;
  throw CliError("the plug-in declares no \"" + name + "\" angle to loop over");
}

void RenderLoop(const LoadedEffect& effect, const ParamValues& values, const LoopRequest& request) {
  const int phaseIndex = AnimationPhaseIndex(effect);
  const double startPhase = values[phaseIndex].x;
  // Both ends are included: frames 10 to 19 make 10.
  const int total = request.last - request.first + 1;

  std::atomic<int> next{request.first};
  std::atomic<int> written{request.first};  // in order: the frame whose turn it is
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  Mutex failureLock;
  // One past the slice, so the first failure recorded is always earlier.
  int failedFrame = request.last + 1;
  std::string failure;

  // Each thread takes the next frame until none are left or one has failed.
  // In order, a rendered frame waits for its turn: at most one frame per
  // thread is held.
  auto work = [&] {
    // Each thread changes the phase in its own copy; the other values stay as given.
    ParamValues frameValues = values;
    for (int k = next++; k <= request.last && !stop; k = next++) {
      try {
        frameValues[phaseIndex].x = LoopPhase(startPhase, k, request.frames);
        const PixelFrame frame =
            RenderShapedFrame(effect, frameValues, request.shape, request.depth, request.control);
        // Checking stop here matters: after a failure, the awaited turn may never come.
        if (request.inOrder)
          while (written.load() != k && !stop) std::this_thread::sleep_for(std::chrono::microseconds(500));
        if (stop) break;
        request.write(k, frame);
        const int nowDone = ++done;
        // Raised only after the write has returned, so ordered writes never overlap.
        ++written;
        if (request.progress) request.progress(nowDone, total);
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
    return FormatProgress(done, total, seconds);
  };
  RunOnThreads(std::max(1, std::min(request.jobs, total)), work, [&] {
    if (request.showProgress) std::fprintf(stderr, "\r%-60s", line().c_str());
  });
  if (request.showProgress) std::fprintf(stderr, "\r%-60s\n", line().c_str());
  // Tested before the failure, so a cancellation that also made a frame throw is still reported as
  // a cancellation.
  if (request.control && request.control->cancel && request.control->cancel()) throw RenderCanceled();
  if (!failure.empty()) throw CliError(failure);
}

}  // namespace vortelle
