// The same frames rendered in this process through the host library, to
// compare the files vortelle writes against.
#pragma once

#include <string>
#include <vector>

#include "effect/effect_description.h"
#include "host_library/effect_host.h"

namespace vortelle::test {

inline const LoadedEffect& Plugin() {
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  return effect;
}

inline int ParamIndex(const std::string& name) {
  for (const ParamDecl& decl : Plugin().decls)
    if (decl.name == name) return decl.index;
  return -1;
}

// Every effect parameter away from its default; LookValues is the same look
// set directly, not through the option parser.
inline const std::vector<std::string> kLookOptions = {
    "--offset", "10.25,-3.5", "--scale", "3.7", "--flow-type", "swirl", "--flow-angle", "30.3",
    "--flow-strength", "4.2", "--contrast", "1.7", "--random-seed", "17", "--animation-phase", "123.4"};

inline ParamValues LookValues(int32_t width, int32_t height) {
  ParamValues values = DefaultValues(Plugin().decls, width, height);
  values[ParamIndex("Offset")] = {10.25, -3.5};
  values[ParamIndex("Scale")] = {3.7};
  values[ParamIndex("Flow Type")] = {2};
  values[ParamIndex("Flow Angle")] = {30.3};
  values[ParamIndex("Flow Strength")] = {4.2};
  values[ParamIndex("Contrast")] = {1.7};
  values[ParamIndex("Random Seed")] = {17};
  values[ParamIndex("Animation Phase")] = {123.4};
  return values;
}

inline std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace vortelle::test
