// Presets: the effect's parameter values by UI name, as a JSON object, e.g.
// {"Offset": [10, 20], "Scale": 5, "Flow Type": "Swirl", ...}.
#pragma once

#include <string>
#include <vector>

#include "host_library/param_decl.h"

namespace vortelle {

// Every settable parameter, in declaration order.
std::string PresetJson(const std::vector<ParamDecl>& decls, const ParamValues& values);

// Sets the values the preset names and returns their indices. Unknown names,
// values of the wrong kind and values outside the declared range throw
// HostError naming the file and the parameter.
std::vector<int> ApplyPreset(const std::string& path, const std::vector<ParamDecl>& decls, ParamValues& values);

}  // namespace vortelle
