// The effect's thirteen parameters, one row each in ParamId order: what
// parameter setup declares to the host (type, UI name, ranges, default,
// precision, display and parameter flags, popup items, identifier form).
// Parameter setup builds each host record from its row, and the fake host,
// tests, benchmarks and fuzzers read the same rows, so a name, range or
// default is written here and nowhere else.
#pragma once

#include <cstddef>

#include "effect/param_ids.h"
#include "effect_api/params.h"

namespace vortelle {

// How a parameter is handed to inter.add_param. The two identifier forms are
// kept as the host stores them with a project.
enum class AddForm {
  kAppendWithId,  // uu.id holds the parameter's index; added at -1 (append)
  kAtOwnIndex,    // uu.id 0; the parameter's index is passed to add_param
};

// What an error from inter.add_param does to the declaration.
enum class OnAddError {
  kEndsSetup,  // returned at once; later parameters are not declared
  kIgnored,    // the host still shows the other parameters
};

// PF_Param_FLOAT_SLIDER: ranges and default are declared as 32-bit floats
// (0.1f is 0x3DCCCCCD, 0.8f 0x3F4CCCCD); the value arrives as a double.
struct FloatSliderRow {
  float valid_min;   // what a user may enter
  float valid_max;
  float slider_min;  // the span of the slider
  float slider_max;
  float dephault;
  A_short precision;  // decimals shown
  PF_ValueDisplayFlags display_flags = PF_ValueDisplayFlag_NONE;  // plain numbers
};

// PF_Param_SLIDER: whole numbers.
struct IntSliderRow {
  A_long valid_min;
  A_long valid_max;
  A_long slider_min;
  A_long slider_max;
  A_long dephault;
};

// PF_Param_POPUP: items separated by '|', numbered from 1.
struct PopupRow {
  const char* items;
  A_short num_choices;
  A_short dephault;
};

// PF_Param_ANGLE: degrees in 16.16. No range is declared, so any angle,
// beyond a turn or negative, is accepted.
struct AngleRow {
  PF_Fixed dephault;
};

// PF_Param_POINT: the default in percent of the layer, 16.16.
struct PointRow {
  PF_Fixed x_dephault;
  PF_Fixed y_dephault;
  PF_Boolean restrict_bounds;  // 0: may be placed outside the layer
};

struct ParamRow {
  ParamId id;
  const char* name;  // the UI name
  PF_ParamType type;
  AddForm form;
  OnAddError on_error;
  PF_ParamFlags flags = 0;        // no host parameter flags
  PF_ParamUIFlags ui_flags = PF_PUI_NONE;
  FloatSliderRow float_slider{};  // the member for `type`; the others stay zero
  IntSliderRow int_slider{};
  PopupRow popup{};
  AngleRow angle{};
  PointRow point{};
};

namespace param_rows {

// Sliders are added at their own index and a host error is ignored; the
// point, the popup and the angles are appended with their index in uu.id and
// an error ends the declaration.
constexpr ParamRow FloatSlider(ParamId id, const char* name, FloatSliderRow row) {
  return {.id = id, .name = name, .type = PF_Param_FLOAT_SLIDER, .form = AddForm::kAtOwnIndex,
          .on_error = OnAddError::kIgnored, .float_slider = row};
}
constexpr ParamRow IntSlider(ParamId id, const char* name, IntSliderRow row) {
  return {.id = id, .name = name, .type = PF_Param_SLIDER, .form = AddForm::kAtOwnIndex,
          .on_error = OnAddError::kIgnored, .int_slider = row};
}
constexpr ParamRow Popup(ParamId id, const char* name, PopupRow row) {
  return {.id = id, .name = name, .type = PF_Param_POPUP, .form = AddForm::kAppendWithId,
          .on_error = OnAddError::kEndsSetup, .popup = row};
}
constexpr ParamRow Angle(ParamId id, const char* name, AngleRow row) {
  return {.id = id, .name = name, .type = PF_Param_ANGLE, .form = AddForm::kAppendWithId,
          .on_error = OnAddError::kEndsSetup, .angle = row};
}
constexpr ParamRow Point(ParamId id, const char* name, PointRow row) {
  return {.id = id, .name = name, .type = PF_Param_POINT, .form = AddForm::kAppendWithId,
          .on_error = OnAddError::kEndsSetup, .point = row};
}

}  // namespace param_rows

// In the order the host shows them; row i declares parameter i + 1 (the host
// supplies the input layer, parameter 0, itself).
inline constexpr ParamRow kParamTable[] = {
    param_rows::Point(kOffset, "Offset", {0, 0, 0}),  // the layer's top-left corner
    // Float sliders: {valid min, valid max, slider min, slider max, default, precision}.
    param_rows::FloatSlider(kScale, "Scale", {0.1f, 100.0f, 0.1f, 10.0f, 5.0f, 2}),
    param_rows::FloatSlider(kBaseNoiseScale, "Base Noise Scale", {0.1f, 100.0f, 0.1f, 10.0f, 2.0f, 2}),
    param_rows::Popup(kFlowType, "Flow Type", {"Directional|Swirl|Turbulence", 3, 1}),
    param_rows::Angle(kFlowAngle, "Flow Angle", {0}),
    param_rows::FloatSlider(kFlowStrength, "Flow Strength", {0.0f, 100.0f, 0.0f, 10.0f, 3.0f, 2}),
    param_rows::FloatSlider(kFlowScale, "Flow Scale", {0.1f, 100.0f, 0.1f, 10.0f, 5.0f, 2}),
    param_rows::FloatSlider(kMaximumSharpness, "Maximum Sharpness", {0.0f, 1.0f, 0.0f, 1.0f, 0.8f, 2}),
    param_rows::FloatSlider(kSharpnessDensity, "Sharpness Density", {0.0f, 1.0f, 0.0f, 1.0f, 0.5f, 2}),
    param_rows::FloatSlider(kSharpnessMapScale, "Sharpness Map Scale", {0.1f, 100.0f, 0.1f, 10.0f, 2.0f, 2}),
    param_rows::FloatSlider(kContrast, "Contrast", {0.0f, 5.0f, 0.0f, 5.0f, 1.0f, 2}),
    param_rows::IntSlider(kRandomSeed, "Random Seed", {0, 9999, 0, 9999, 0}),
    param_rows::Angle(kAnimationPhase, "Animation Phase", {0}),
};

// The row of parameter `id` (1 to 13).
constexpr const ParamRow& RowOf(ParamId id) { return kParamTable[id - 1]; }

namespace param_table_check {

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

constexpr int ItemCount(const char* items) {
  int n = 1;
  for (; *items != '\0'; ++items) n += *items == '|' ? 1 : 0;
  return n;
}

constexpr bool RowHolds(const ParamRow& row) {
  if (Length(row.name) > PF_MAX_EFFECT_PARAM_NAME_LEN) return false;
  switch (row.type) {
    case PF_Param_FLOAT_SLIDER: {
      const FloatSliderRow& s = row.float_slider;
      return s.valid_min <= s.slider_min && s.slider_min <= s.dephault &&
             s.dephault <= s.slider_max && s.slider_max <= s.valid_max;
    }
    case PF_Param_SLIDER: {
      const IntSliderRow& s = row.int_slider;
      return s.valid_min <= s.slider_min && s.slider_min <= s.dephault &&
             s.dephault <= s.slider_max && s.slider_max <= s.valid_max;
    }
    case PF_Param_POPUP:
      return row.popup.num_choices == ItemCount(row.popup.items) && row.popup.dephault >= 1 &&
             row.popup.dephault <= row.popup.num_choices;
    default:
      return true;
  }
}

constexpr bool TableHolds() {
  ParamId expected = kOffset;
  for (const ParamRow& row : kParamTable)
    if (row.id != expected++ || !RowHolds(row)) return false;
  return expected == kParamCount;
}

}  // namespace param_table_check

// Rows in index order, one per parameter, names the host can keep, defaults
// inside their sliders' spans, popups with as many items as choices.
static_assert(param_table_check::TableHolds());

}  // namespace vortelle
