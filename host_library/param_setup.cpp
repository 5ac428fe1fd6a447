/*
 * Carries parameters between the host's records and plain values, in both directions.
 * RunParamsSetup has the effect declare its parameters and collects the records through AddParam;
 * DescribeParam turns each into a ParamDecl, from which DefaultValues makes starting values.
 * FillParamRecord then writes a chosen value back into a copy of the declared record. A
 * parameter's position is its identity throughout, so records, declarations and values must keep
 * the same order and length.
 */
#include "host_library/param_setup.h"

#include <cmath>
#include <cstring>
#include <string>

#include "host_library/effect_host.h"
#include "host_library/fixed_point.h"
#include "host_library/host_error.h"

namespace vortelle {
namespace {

// What effect_ref points at during parameter setup.
struct ParamSetupContext {
  std::vector<PF_ParamDef> records;
};

// The effect calls this back during PF_Cmd_PARAMS_SETUP. The input layer already holds position 0,
// so the effect's first parameter is accepted with index -1 or 1.
PF_Err AddParam(PF_ProgPtr effectRef, PF_ParamIndex index, PF_ParamDef* def) {
  auto* context = reinterpret_cast<ParamSetupContext*>(effectRef);
  if (!context || !def) return PF_Err_BAD_CALLBACK_PARAM;
  // Parameters are appended in order; an index that is neither "append" nor
  // the next position would leave a hole.
  const auto next = static_cast<PF_ParamIndex>(context->records.size());
  if (index != -1 && index != next) return PF_Err_INVALID_INDEX;
  // A shallow copy: the effect may reuse its def for the next parameter, but a popup's namesptr
  // still points at the effect's own text, which has to stay alive until DescribeParam has read
  // it.
  context->records.push_back(*def);
  return PF_Err_NONE;
}

std::string RecordName(const PF_ParamDef& record) {
  // The name may fill its array without a terminating zero, so the search stops at the array's
  // size.
  return std::string(record.name, strnlen(record.name, sizeof record.name));
}

// Splits popup text at '|' and makes the list exactly count long. "Red||Blue" with count 4 gives
// "Red", "2", "Blue", "4": empty and absent items are named by their 1-based number. Items beyond
// count are dropped, and null text gives numbers alone.
std::vector<std::string> SplitItems(const char* names, int count) {
  std::vector<std::string> items;
  if (names) {
    std::string current;
    for (const char* c = names; *c; ++c) {
      if (*c == '|') {
        items.push_back(current);
        current.clear();
      } else {
        current += *c;
      }
    }
    items.push_back(current);
  }
  items.resize(count > 0 ? static_cast<size_t>(count) : 0);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].empty()) items[i] = std::to_string(i + 1);
  return items;
}

// Turns degrees or pixels into 16.16 form, so 1.5 becomes 98304. A value that is not finite or is
// too large throws, with the parameter's name in the message.
int32_t FixedValue(double value, const ParamDecl& decl) {
  const auto fixed = ToFixed(value);
  if (!fixed) throw HostError("\"" + decl.name + "\" value does not fit the host's fixed-point range");
  return *fixed;
}

// Integer values as the record holds them; anything else is refused rather
// than converted out of range.
PF_ParamValue IntegerValue(double value, const ParamDecl& decl) {
  // Written as a negated range test because every comparison with NaN is false; this way NaN is
  // refused too. The range is checked before the cast, which would be undefined for a double
  // outside it.
  if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != std::floor(value))
    throw HostError("\"" + decl.name + "\" value is not a whole number the host can hold");
  return static_cast<PF_ParamValue>(value);
}

}  // namespace

std::vector<PF_ParamDef> RunParamsSetup(PF_FilterProc effectMain, PF_InData inData) {
  ParamSetupContext context;
  PF_ParamDef input{};
  input.param_type = PF_Param_LAYER;
  std::strcpy(input.name, "Input");
  context.records.push_back(input);

  // The context lives on this stack frame, so effect_ref is valid only while the command runs.
  // inData is this function's own copy, and the caller's record keeps its old values.
  inData.effect_ref = reinterpret_cast<PF_ProgPtr>(&context);
  inData.inter.add_param = AddParam;
  inData.num_params = 1;
  PF_OutData outData{};
  outData.num_params = 1;
  const PF_Err error = effectMain(PF_Cmd_PARAMS_SETUP, &inData, &outData, nullptr, nullptr, nullptr);
  if (error != PF_Err_NONE) throw HostError("the plug-in failed parameter setup: " + DescribeError(error));
  // Both counts include the input layer: an effect that adds three parameters must report 4.
  if (outData.num_params != static_cast<A_long>(context.records.size()))
    throw HostError("the plug-in declared " + std::to_string(context.records.size()) +
                    " parameters but reported " + std::to_string(outData.num_params));
  return context.records;
}

ParamDecl DescribeParam(const PF_ParamDef& record, int index) {
  ParamDecl decl;
  decl.index = index;
  decl.hostType = record.param_type;
  decl.name = RecordName(record);
  decl.id = record.uu.id;
  const PF_ParamDefUnion& u = record.u;
  switch (record.param_type) {
    case PF_Param_LAYER:
      decl.kind = ParamKind::kLayer;
      break;
    case PF_Param_FLOAT_SLIDER:
      decl.kind = ParamKind::kFloatSlider;
      decl.hasRange = true;
      decl.validMin = u.fs_d.valid_min;
      decl.validMax = u.fs_d.valid_max;
      decl.sliderMin = u.fs_d.slider_min;
      decl.sliderMax = u.fs_d.slider_max;
      decl.dephault = u.fs_d.dephault;
      decl.precision = u.fs_d.precision;
      break;
    case PF_Param_SLIDER:
      decl.kind = ParamKind::kIntSlider;
      decl.hasRange = true;
      decl.validMin = u.sd.valid_min;
      decl.validMax = u.sd.valid_max;
      decl.sliderMin = u.sd.slider_min;
      decl.sliderMax = u.sd.slider_max;
      decl.dephault = u.sd.dephault;
      break;
    case PF_Param_ANGLE:
      decl.kind = ParamKind::kAngle;
      // Stored as 16.16 degrees: 5898240 / 65536 is 90.
      decl.dephault = FromFixed(u.ad.dephault);
      // A declared range (both ends zero means none) limits what may be entered.
      if (u.ad.valid_min != 0 || u.ad.valid_max != 0) {
        decl.hasRange = true;
        decl.validMin = decl.sliderMin = FromFixed(u.ad.valid_min);
        decl.validMax = decl.sliderMax = FromFixed(u.ad.valid_max);
      }
      break;
    case PF_Param_POINT:
      decl.kind = ParamKind::kPoint;
      // These are percentages of the layer, not pixels; DefaultValues converts them once the size
      // is known.
      decl.dephaultX = FromFixed(u.td.x_dephault);
      decl.dephaultY = FromFixed(u.td.y_dephault);
      break;
    case PF_Param_POPUP:
      decl.kind = ParamKind::kPopup;
      decl.items = SplitItems(u.pd.u.namesptr, u.pd.num_choices);
      decl.dephault = u.pd.dephault;
      decl.hasRange = true;
      decl.validMin = decl.sliderMin = 1;
      // Taken from the split list, so the highest item number always has a name in items.
      decl.validMax = decl.sliderMax = static_cast<double>(decl.items.size());
      break;
    default:
      // The declaration is still returned, with its index, so that later parameters keep their
      // positions.
      decl.kind = ParamKind::kUnsupported;
      break;
  }
  return decl;
}

PF_ParamDef FillParamRecord(const PF_ParamDef& declared, const ParamDecl& decl, const ParamValue& value) {
  // Starting from the declaration keeps the name, range and flags as the effect gave them; only
  // the value changes. An unsupported parameter goes back exactly as declared.
  PF_ParamDef record = declared;
  switch (decl.kind) {
    case ParamKind::kFloatSlider:
      record.u.fs_d.value = value.x;
      break;
    case ParamKind::kIntSlider:
      record.u.sd.value = IntegerValue(value.x, decl);
      break;
    case ParamKind::kPopup:
      record.u.pd.value = IntegerValue(value.x, decl);
      break;
    case ParamKind::kAngle:
      record.u.ad.value = FixedValue(value.x, decl);
      break;
    case ParamKind::kPoint:
      record.u.td.x_value = FixedValue(value.x, decl);
      record.u.td.y_value = FixedValue(value.y, decl);
      break;
    case ParamKind::kLayer:
      // The effect is a generator: it is applied to an empty layer.
      std::memset(&record.u.ld, 0, sizeof record.u.ld);
      break;
    case ParamKind::kUnsupported:
      break;
  }
  return record;
}

ParamValues DefaultValues(const std::vector<ParamDecl>& decls, int32_t width, int32_t height) {
  ParamValues values(decls.size());
  for (size_t i = 0; i < decls.size(); ++i) {
    const ParamDecl& decl = decls[i];
    if (decl.kind == ParamKind::kPoint) {
      // With a width of 1920, a default of 50 percent gives x = 960. The result stays a double and
      // is rounded to fixed point only in FillParamRecord.
      values[i] = {decl.dephaultX / 100.0 * width, decl.dephaultY / 100.0 * height};
    } else {
      values[i] = {decl.dephault, 0.0};
    }
  }
  return values;
}

}  // namespace vortelle
