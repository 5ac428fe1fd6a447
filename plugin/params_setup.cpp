#include "plugin/params_setup.h"

#include <cstring>

#include "effect/param_ids.h"

namespace vortelle {

namespace {

// The popup's items, numbered from 1 in this order (FlowType + 1).
constexpr char kFlowTypeItems[] = "Directional|Swirl|Turbulence";
constexpr A_short kFlowTypeCount = 3;

// Every declaration starts from a cleared record: no UI flags, no parameter
// flags, and every member not set below stays zero.
template <std::size_t N>
PF_ParamDef NewDef(PF_ParamType type, const char (&name)[N]) {
  static_assert(N <= sizeof(PF_ParamDef::name), "the host keeps 31 characters of a name");
  PF_ParamDef def;
  std::memset(&def, 0, sizeof def);
  def.param_type = type;
  std::memcpy(def.name, name, N);
  return def;
}

struct FloatRange {
  float valid_min;
  float valid_max;
  float slider_min;
  float slider_max;
  float dephault;
};

template <std::size_t N>
PF_ParamDef FloatSlider(const char (&name)[N], FloatRange range) {
  PF_ParamDef def = NewDef(PF_Param_FLOAT_SLIDER, name);
  def.u.fs_d.valid_min = range.valid_min;
  def.u.fs_d.valid_max = range.valid_max;
  def.u.fs_d.slider_min = range.slider_min;
  def.u.fs_d.slider_max = range.slider_max;
  def.u.fs_d.dephault = range.dephault;
  def.u.fs_d.precision = 2;  // two decimals, shown as plain numbers
  return def;
}

template <std::size_t N>
PF_ParamDef Angle(const char (&name)[N], ParamId id) {
  PF_ParamDef def = NewDef(PF_Param_ANGLE, name);  // value and default 0, no range
  def.uu.id = id;
  return def;
}

PF_ParamDef OffsetPoint() {
  // Default at the layer's origin; may be placed outside the layer.
  PF_ParamDef def = NewDef(PF_Param_POINT, "Offset");
  def.uu.id = kOffset;
  return def;
}

PF_ParamDef FlowTypePopup() {
  PF_ParamDef def = NewDef(PF_Param_POPUP, "Flow Type");
  def.uu.id = kFlowType;
  def.u.pd.value = 1;
  def.u.pd.dephault = 1;
  def.u.pd.num_choices = kFlowTypeCount;
  def.u.pd.u.namesptr = kFlowTypeItems;
  return def;
}

PF_ParamDef RandomSeedSlider() {
  PF_ParamDef def = NewDef(PF_Param_SLIDER, "Random Seed");
  def.u.sd.valid_min = 0;
  def.u.sd.valid_max = 9999;
  def.u.sd.slider_min = 0;
  def.u.sd.slider_max = 9999;
  def.u.sd.dephault = 0;
  return def;
}

constexpr FloatRange kScaleRange{0.1f, 100.0f, 0.1f, 10.0f, 5.0f};
constexpr FloatRange kBaseNoiseScaleRange{0.1f, 100.0f, 0.1f, 10.0f, 2.0f};
constexpr FloatRange kFlowStrengthRange{0.0f, 100.0f, 0.0f, 10.0f, 3.0f};
constexpr FloatRange kFlowScaleRange{0.1f, 100.0f, 0.1f, 10.0f, 5.0f};
constexpr FloatRange kMaximumSharpnessRange{0.0f, 1.0f, 0.0f, 1.0f, 0.8f};
constexpr FloatRange kSharpnessDensityRange{0.0f, 1.0f, 0.0f, 1.0f, 0.5f};
constexpr FloatRange kSharpnessMapScaleRange{0.1f, 100.0f, 0.1f, 10.0f, 2.0f};
constexpr FloatRange kContrastRange{0.0f, 5.0f, 0.0f, 5.0f, 1.0f};

// Index -1 appends.
constexpr PF_ParamIndex kAppend = -1;

}  // namespace

PF_Err HandleParamsSetup(const PF_InData* in_data, PF_OutData* out_data) {
  if (in_data == nullptr || out_data == nullptr || in_data->inter.add_param == nullptr)
    return PF_Err_BAD_CALLBACK_PARAM;
  // The host copies the record, so one local per call is enough.
  const auto add = [in_data](PF_ParamIndex index, PF_ParamDef def) {
    return in_data->inter.add_param(in_data->effect_ref, index, &def);
  };

  // Two identifier forms, kept as the host stores them with a project: the
  // point, popup and angles carry their index in uu.id and are appended; the
  // sliders carry uu.id 0 and pass their index to add_param.
  if (const PF_Err err = add(kAppend, OffsetPoint())) return err;
  add(kScale, FloatSlider("Scale", kScaleRange));
  add(kBaseNoiseScale, FloatSlider("Base Noise Scale", kBaseNoiseScaleRange));
  if (const PF_Err err = add(kAppend, FlowTypePopup())) return err;
  if (const PF_Err err = add(kAppend, Angle("Flow Angle", kFlowAngle))) return err;
  add(kFlowStrength, FloatSlider("Flow Strength", kFlowStrengthRange));
  add(kFlowScale, FloatSlider("Flow Scale", kFlowScaleRange));
  add(kMaximumSharpness, FloatSlider("Maximum Sharpness", kMaximumSharpnessRange));
  add(kSharpnessDensity, FloatSlider("Sharpness Density", kSharpnessDensityRange));
  add(kSharpnessMapScale, FloatSlider("Sharpness Map Scale", kSharpnessMapScaleRange));
  add(kContrast, FloatSlider("Contrast", kContrastRange));
  add(kRandomSeed, RandomSeedSlider());
  if (const PF_Err err = add(kAppend, Angle("Animation Phase", kAnimationPhase))) return err;

  out_data->num_params = kParamCount;
  return PF_Err_NONE;
}

}  // namespace vortelle
