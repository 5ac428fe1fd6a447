// A seamless loop: N frames with Animation Phase P + 360·k/N for k = 0..N−1,
// rendered on several threads, each frame with its own records and world,
// and written as numbered files.
#pragma once

#include <string>

#include "cli/frame_pattern.h"
#include "host_library/effect_host.h"

namespace vortelle {

struct LoopRequest {
  int frames = 0;              // N
  int first = 0, last = 0;     // the slice of the loop to render, inclusive
  int jobs = 1;                // frames rendered at once
  bool showProgress = false;
  int32_t width = 0, height = 0;
  int depth = 8;
  FramePattern output;
};

// The phase of frame k: P + 360·k/N degrees.
double LoopPhase(double startPhase, int frame, int frames);

// The index of the parameter named "Animation Phase" (an angle); throws
// HostError when the effect declares none.
int AnimationPhaseIndex(const LoadedEffect& effect);

// Renders frames first..last. Stops at the first failure (frames already
// written stay whole) and throws its HostError.
void RenderLoop(const LoadedEffect& effect, const ParamValues& values, const LoopRequest& request);

}  // namespace vortelle
