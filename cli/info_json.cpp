/*
 * Turns a loaded effect into an indented JSON text: identity fields first, then one object per
 * declared parameter. InfoJson asks for the option names of all declarations at once and hands
 * each declaration its own, and Param sends ranges and most defaults through Number. The ordered
 * JSON type keeps keys in insertion order, so the order of the statements is the order of the
 * output.
 */
#include "cli/info_json.h"

#include <nlohmann/json.hpp>

#include "jobs/command_line.h"
#include "jobs/param_text.h"
#include "processors/processor_count.h"
#include "writers/number_text.h"

namespace vortelle {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Float sliders' numbers are floats: 0.1, not 0.10000000149011612.
OrderedJson Number(const ParamDecl& decl, double value) {
  // Narrowed to float, printed as text and parsed back as a double, so the dump shows the short
  // decimal and not the float's widened digits.
  if (decl.kind == ParamKind::kFloatSlider) return std::stod(FormatFloat(static_cast<float>(value)));
  // An integer type makes the dump print 5 and not 5.0; a fraction would be cut off.
  if (decl.kind == ParamKind::kIntSlider || decl.kind == ParamKind::kPopup) return static_cast<long long>(value);
  return value;
}

OrderedJson Param(const ParamDecl& decl, const std::string& option) {
  OrderedJson param = {{"index", decl.index}, {"name", decl.name}, {"type", ParamKindName(decl.kind)}};
  if (!option.empty()) param["option"] = option;
  if (decl.hasRange) {
    param["validMin"] = Number(decl, decl.validMin);
    param["validMax"] = Number(decl, decl.validMax);
    param["sliderMin"] = Number(decl, decl.sliderMin);
    param["sliderMax"] = Number(decl, decl.sliderMax);
  }
  switch (decl.kind) {
    case ParamKind::kFloatSlider:
      param["precision"] = decl.precision;
      param["default"] = Number(decl, decl.dephault);
      break;
    case ParamKind::kIntSlider:
    case ParamKind::kAngle: param["default"] = Number(decl, decl.dephault); break;
    case ParamKind::kPopup:
      param["items"] = decl.items;
      // A popup's default is the text the command line uses for it, not a number.
      param["default"] = FormatParamValue(decl, {decl.dephault, 0.0});
      break;
    case ParamKind::kPoint: param["defaultPercent"] = {decl.dephaultX, decl.dephaultY}; break;
    default: break;
  }
  return param;
}

}  // namespace



std::string InfoJson(const LoadedEffect& effect) {
  const EffectIdentity& id = effect.identity;
  const std::vector<std::string> options = EffectOptionNames(effect.decls);
  OrderedJson params = OrderedJson::array();
  // Names are looked up by the declaration's own index, not by its place in this loop, so the list
  // needs an entry for each index.
  for (const ParamDecl& decl : effect.decls) params.push_back(Param(decl, options[static_cast<size_t>(decl.index)]));
  const OrderedJson info = {{"pluginFile", effect.path},
                            {"name", id.name},
                            {"matchName", id.matchName},
                            {"category", id.category},
                            {"version", DescribeVersion(id.version)},
                            {"versionStage", DescribeVersionStage(id.version)},
                            {"processors", ProcessorCount()},
                            {"params", params}};
  // dump throws if a string is not valid UTF-8.
  return info.dump(2) + "\n";
}

}  // namespace vortelle
