/*
 * Builds the parameter array an effect receives at render, first from the defaults in its
 * parameter table and then, on request, from one of three fixed frames. The constructor gives each
 * table row's type and default to the definition at that row's id, and SetAwayFromDefaults
 * overwrites the values through the setters.
 */
#include "tests/fake_host/param_set.h"

#include <cstdlib>
#include <cstring>

#include "effect/param_table.h"

namespace vortelle::testing {

namespace {

// A host gives a point its default in pixels; ParamSet knows no layer size.
static_assert(RowOf(kOffset).point.x_dephault == 0 && RowOf(kOffset).point.y_dephault == 0,
              "ParamSet puts the offset at the origin");

// The rows below fill these fields by position, so a change of order here must be made in each row
// too.
struct AwayFrame {
  PF_Fixed offset_x, offset_y;
  double scale, base_noise_scale;
  PF_Fixed flow_angle;
  double flow_strength, flow_scale, maximum_sharpness, sharpness_density, sharpness_map_scale,
      contrast;
  A_long seed;
  PF_Fixed animation_phase;
};

// Indexed by flow item minus 1. The added hex values are fractions of 0x10000: ToFixed(12) +
// 0x2000 is 12.125 and ToFixed(17) + 0x4000 is 17.25.
constexpr AwayFrame kAwayFrames[] = {
    // Directional
    {ToFixed(12) + 0x2000, ToFixed(-7), 3.5, 2.5, ToFixed(-130), 4.0, 7.0, 0.9, 0.7, 2.5, 1.3, 77,
     ToFixed(400)},
    // Swirl
    {ToFixed(5) + 0x8000, -ToFixed(3), 3.25, 1.5, ToFixed(30), 2.5, 4.0, 0.75, 0.25, 3.0, 2.0, 1234,
     ToFixed(100)},
    // Turbulence
    {-ToFixed(40), ToFixed(17) + 0x4000, 8.5, 4.0, -ToFixed(135), 7.0, 0.7, 1.0, 0.9, 0.5, 3.5, 9999,
     ToFixed(250)},
};

}  // namespace

ParamSet::ParamSet() {
  std::memset(defs, 0, sizeof defs);
  // The pointers lead into this object's own defs, so a plain copy would still point at the
  // original.
  for (int i = 0; i < kParamCount; ++i) ptrs[i] = &defs[i];
  defs[kInput].param_type = PF_Param_LAYER;
  for (const ParamRow& row : kParamTable) {
    PF_ParamDef& def = defs[row.id];
    def.param_type = row.type;
    switch (row.type) {
      case PF_Param_FLOAT_SLIDER: def.u.fs_d.value = row.float_slider.dephault; break;
      case PF_Param_SLIDER: def.u.sd.value = row.int_slider.dephault; break;
      case PF_Param_POPUP: def.u.pd.value = row.popup.dephault; break;
      case PF_Param_ANGLE: def.u.ad.value = row.angle.dephault; break;
      default: break;  // the point: the origin
    }
  }
}

void SetAwayFromDefaults(ParamSet& params, A_long flow_item) {
  // Items count from 1, so 0 or 4 would read outside the three frames.
  if (flow_item < 1 || flow_item > 3) std::abort();
  const AwayFrame& f = kAwayFrames[flow_item - 1];
  params.SetOffset(f.offset_x, f.offset_y);
  params.SetFloat(kScale, f.scale);
  params.SetFloat(kBaseNoiseScale, f.base_noise_scale);
  // Taken from the argument, not the frame, so the row and the selected flow type always agree.
  params.SetFlowType(flow_item);
  params.SetAngle(kFlowAngle, f.flow_angle);
  params.SetFloat(kFlowStrength, f.flow_strength);
  params.SetFloat(kFlowScale, f.flow_scale);
  params.SetFloat(kMaximumSharpness, f.maximum_sharpness);
  params.SetFloat(kSharpnessDensity, f.sharpness_density);
  params.SetFloat(kSharpnessMapScale, f.sharpness_map_scale);
  params.SetFloat(kContrast, f.contrast);
  params.SetSeed(f.seed);
  params.SetAngle(kAnimationPhase, f.animation_phase);
}

}  // namespace vortelle::testing
