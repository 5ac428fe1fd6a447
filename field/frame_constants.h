// What the field sampler needs of a frame's FieldParams, worked out once per
// frame with the very operations the one-pixel sampler uses, so that a row of
// pixels can reuse them without changing a bit.
#pragma once

#include <cstdint>

#include "field/field_params.h"
#include "field/phase_gradient_terms.h"
#include "field/phase_hash_tables.h"

namespace vortelle {

struct FrameConstants {
  FlowType flowType;
  int32_t randomSeed;
  float offsetX, offsetY;
  float zoom;                           // scale × 0.2
  float flowAngle;                      // radians
  float flowSin, flowCos;               // of the flow angle
  float phaseSin, phaseCos;             // of the animation phase
  // sin and cos of the phase on the noise lattice (z and w of both lookups):
  // cell index, fraction, fade weight and offset from the far corner.
  uint32_t phaseIndex[2];
  float phaseFraction[2], phaseFade[2], phaseFar[2];
  float flowScale;
  float flowFrequency;                  // flowScale × 0.3
  float flowStrength;
  float flowAmplitude;                  // flowStrength × 0.3
  float baseNoiseScale, sharpnessMapScale;
  float seedShift;                      // the seed as a float
  float densityFloor;                   // max(0, e)
  float densitySpan;                    // 1 − |e|
  int32_t curve;                        // +1: s^c; −1: 1 − (1 − s)^c; 0: none
  float curveExponent;
  float stepLow, stepWidth;             // the hardening smooth step
  float contrastGain;
  PhaseHashTables phaseHashes;
  PhaseGradientTerms phaseTerms;
};

// Whether MakeFrameConstants builds phaseHashes and phaseTerms: the kernel
// instances of more than one lane read them; the one-lane sampler recomputes
// the whole hash chain and gradients and skips their cost.
enum class PhaseTables : bool { kBuild, kSkip };

FrameConstants MakeFrameConstants(const FieldParams& params, PhaseTables tables);

}  // namespace vortelle
