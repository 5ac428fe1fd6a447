// A seamless loop of N frames turns Animation Phase once round: frame k has
// phase P + 360·k/N degrees, and frame N would be frame 0 again. Every loop
// the effect is painted in (vortelle loop, the studio, the frei0r source)
// takes its phases from here.
#pragma once

namespace vortelle {

inline double LoopPhase(double startPhase, int frame, int frames) {
  return startPhase + 360.0 * frame / frames;
}

}  // namespace vortelle
