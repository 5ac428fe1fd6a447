// A seamless loop: N frames with Animation Phase P + 360·k/N for k = 0..N−1,
// rendered on several threads, each frame with its own records and world,
// and handed to a writer: numbered files, a video, or standard output.
#pragma once

#include <functional>
#include <string>

#include "effect/loop_phase.h"
#include "host_library/effect_host.h"
#include "jobs/frame_fit.h"

namespace vortelle {

struct LoopRequest {
  int frames = 0;           // N
  int first = 0, last = 0;  // the slice of the loop to render, inclusive
  int jobs = 1;             // frames rendered at once
  bool showProgress = false;
  FrameShape shape;
  int depth = 8;            // of the world rendered
  // Called on the rendering threads with each frame; with inOrder, one at a
  // time in the order of k (a video, a stream), else as frames are done.
  std::function<void(int k, const PixelFrame& frame)> write;
  bool inOrder = false;
  // Optional, for frames written in any order: called on a rendering thread
  // before frame k is rendered; false leaves the frame to others (its file
  // exists, or another process has claimed it). It may throw, as a render.
  std::function<bool(int k)> take;
  // Optional: cancels frames in flight (RenderLoop then throws RenderCanceled)
  // and hears of each frame written, as (frames written, frames in the slice
  // not left to others so far).
  const RenderControl* control = nullptr;
  std::function<void(int done, int total)> progress;
};

// The index of the parameter named "Animation Phase" (an angle); throws
// CliError when the effect declares none.
int AnimationPhaseIndex(const LoadedEffect& effect);

// Renders frames first..last. Stops at the first failure (frames already
// written stay whole) and throws CliError "frame k: <reason>", or
// RenderCanceled when the request's control cancelled it.
void RenderLoop(const LoadedEffect& effect, const ParamValues& values, const LoopRequest& request);

}  // namespace vortelle
