#include "plugin/params_setup.h"

#include <cstring>

#include "effect/param_table.h"

namespace vortelle {

namespace {

// Index -1 appends.
constexpr PF_ParamIndex kAppend = -1;

// The host record of one row. It starts cleared, so every member the row
// does not set stays zero. The current value is the default: a host that
// renders with the declared records (rather than starting from `dephault`)
// then paints the default picture. The point's default is a percentage of
// the layer and its value is in pixels, so only the origin is the same in both.
PF_ParamDef DeclaredRecord(const ParamRow& row) {
  PF_ParamDef def;
  std::memset(&def, 0, sizeof def);
  def.param_type = row.type;
  std::memcpy(def.name, row.name, std::strlen(row.name));  // the terminator is in the cleared record
  def.flags = row.flags;
  def.ui_flags = row.ui_flags;
  if (row.form == AddForm::kAppendWithId) def.uu.id = row.id;

  switch (row.type) {
    case PF_Param_FLOAT_SLIDER: {
      const FloatSliderRow& s = row.float_slider;
      def.u.fs_d.value = s.dephault;  // the float, widened: the value is a double
      def.u.fs_d.valid_min = s.valid_min;
      def.u.fs_d.valid_max = s.valid_max;
      def.u.fs_d.slider_min = s.slider_min;
      def.u.fs_d.slider_max = s.slider_max;
      def.u.fs_d.dephault = s.dephault;
      def.u.fs_d.precision = s.precision;
      def.u.fs_d.display_flags = s.display_flags;
      break;
    }
    case PF_Param_SLIDER: {
      const IntSliderRow& s = row.int_slider;
      def.u.sd.value = s.dephault;
      def.u.sd.valid_min = s.valid_min;
      def.u.sd.valid_max = s.valid_max;
      def.u.sd.slider_min = s.slider_min;
      def.u.sd.slider_max = s.slider_max;
      def.u.sd.dephault = s.dephault;
      break;
    }
    case PF_Param_POPUP:
      def.u.pd.value = row.popup.dephault;
      def.u.pd.dephault = row.popup.dephault;
      def.u.pd.num_choices = row.popup.num_choices;
      def.u.pd.u.namesptr = row.popup.items;
      break;
    case PF_Param_ANGLE:
      def.u.ad.value = row.angle.dephault;
      def.u.ad.dephault = row.angle.dephault;
      break;
    case PF_Param_POINT:
      def.u.td.x_dephault = row.point.x_dephault;
      def.u.td.y_dephault = row.point.y_dephault;
      def.u.td.restrict_bounds = row.point.restrict_bounds;
      break;
    default:
      break;
  }
  return def;
}

static_assert(RowOf(kOffset).point.x_dephault == 0 && RowOf(kOffset).point.y_dephault == 0,
              "a point default away from the origin needs its value in pixels");

}  // namespace

PF_Err HandleParamsSetup(const PF_InData* in_data, PF_OutData* out_data) {
  if (in_data == nullptr || out_data == nullptr || in_data->inter.add_param == nullptr)
    return PF_Err_BAD_CALLBACK_PARAM;
  for (const ParamRow& row : kParamTable) {
    // The host copies the record, so one local per call is enough.
    PF_ParamDef def = DeclaredRecord(row);
    const PF_ParamIndex index = row.form == AddForm::kAppendWithId ? kAppend : row.id;
    const PF_Err err = in_data->inter.add_param(in_data->effect_ref, index, &def);
    if (err != PF_Err_NONE && row.on_error == OnAddError::kEndsSetup) return err;
  }
  out_data->num_params = kParamCount;
  return PF_Err_NONE;
}

}  // namespace vortelle
