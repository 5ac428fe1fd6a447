/*
 * Converts parameter values to a JSON preset and back. Writing walks the settable parameters and
 * picks a JSON form by kind. Reading goes through text: each JSON value is turned into the string
 * a user would type and handed to ParseParamValue, so a preset and typed text are judged by the
 * same parser. Failures leave as HostError.
 */
#include "cli/preset.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/param_text.h"
#include "host_library/host_error.h"

namespace vortelle {
namespace {

// The text a user would write on the command line for this JSON value.
std::string ValueText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return FormatNumber(value.get<double>());
  // [10, 20] becomes two numbers joined by a comma. An array of another length, or one holding a
  // non-number, falls through to the throw, as do booleans, null and objects.
  if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
    return FormatNumber(value[0].get<double>()) + "," + FormatNumber(value[1].get<double>());
  throw HostError(value.dump() + " is not a number, a name or [x, y]");
}

}  // namespace

std::string PresetJson(const std::vector<ParamDecl>& decls, const ParamValues& values) {
  // The ordered type keeps insertion order; plain json would sort the names.
  nlohmann::ordered_json preset = nlohmann::ordered_json::object();
  for (const ParamDecl* decl : SettableParams(decls)) {
    const ParamValue& value = values[decl->index];
    switch (decl->kind) {
      case ParamKind::kPoint: preset[decl->name] = {value.x, value.y}; break;
      case ParamKind::kPopup: preset[decl->name] = FormatParamValue(*decl, value); break;
      // As a double, 5 would be written 5.0; the cast writes 5 and drops any fraction.
      case ParamKind::kIntSlider: preset[decl->name] = static_cast<long long>(value.x); break;
      default: preset[decl->name] = value.x; break;
    }
  }
  return preset.dump(2) + "\n";
}

std::vector<int> ApplyPreset(const std::string& path, const std::vector<ParamDecl>& decls, ParamValues& values) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw HostError("cannot read preset " + path);
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json preset;
  try {
    preset = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::exception& error) {
    throw HostError("preset " + path + " is not valid JSON: " + error.what());
  }
  if (!preset.is_object()) throw HostError("preset " + path + " is not a JSON object of parameter values");

  const auto settable = SettableParams(decls);
  std::vector<int> set;
  // A plain json object iterates sorted by name, so the returned indices follow that order and not
  // the file's. Values are stored as the loop goes: when an entry throws, those before it are
  // already set.
  for (const auto& [name, value] : preset.items()) {
    const ParamDecl* decl = nullptr;
    for (const ParamDecl* candidate : settable)
      if (candidate->name == name) decl = candidate;
    if (!decl) throw HostError("preset " + path + ": unknown parameter \"" + name + "\"");
    try {
      values[decl->index] = ParseParamValue(*decl, ValueText(value));
    } catch (const HostError& error) {
      // ValueText knows neither the file nor the parameter, so both are added here.
      throw HostError("preset " + path + ", \"" + name + "\": " + error.what());
    }
    set.push_back(decl->index);
  }
  return set;
}

}  // namespace vortelle
