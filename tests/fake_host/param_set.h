// Parameter arrays as a host passes them at render, built from the effect's
// parameter table: every value at its default, and named frames away from the
// defaults that several tests, the benchmarks and the Windows drivers share.
#pragma once

#include <cstdint>

#include "effect/param_ids.h"
#include "effect_api/params.h"

namespace vortelle::testing {

// A frame's parameter array with every value at the default the effect
// declares, as a host that starts new instances from `dephault` passes it.
struct ParamSet {
  ParamSet();
  ParamSet(const ParamSet&) = delete;
  ParamSet& operator=(const ParamSet&) = delete;

  PF_ParamDef defs[kParamCount];
  PF_ParamDef* ptrs[kParamCount];

  PF_ParamDef** array() { return ptrs; }
  void SetFloat(ParamId id, double value) { defs[id].u.fs_d.value = value; }
  void SetAngle(ParamId id, PF_Fixed degrees) { defs[id].u.ad.value = degrees; }
  void SetFlowType(A_long item) { defs[kFlowType].u.pd.value = item; }
  void SetSeed(A_long seed) { defs[kRandomSeed].u.sd.value = seed; }
  void SetOffset(PF_Fixed x, PF_Fixed y) {
    defs[kOffset].u.td.x_value = x;
    defs[kOffset].u.td.y_value = y;
  }
};

// Every parameter away from its default, so that a value read from the wrong
// index or converted wrongly changes the picture; one frame per "Flow Type"
// item (1 Directional, 2 Swirl, 3 Turbulence). Offsets and angles are off
// whole units. The sharpness densities take the curve above 0.5 (Directional
// 0.7, Turbulence 0.9) and below it (Swirl 0.25); the default 0.5 skips it.
// Any other item aborts.
void SetAwayFromDefaults(ParamSet& params, A_long flow_item);

// An integer in 16.16 fixed point.
constexpr PF_Fixed ToFixed(int v) { return static_cast<PF_Fixed>(static_cast<uint32_t>(v) << 16); }

}  // namespace vortelle::testing
