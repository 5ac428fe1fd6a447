/*
 * Gives settable effect parameters their option names and readies a CommandLine to hold the texts
 * typed for them. Both vectors are as long as the declarations and indexed by parameter index, so
 * a name and its text sit at the same place.
 */
#include "jobs/command_line.h"

#include <algorithm>

#include "jobs/param_text.h"

namespace vortelle {

std::vector<std::string> EffectOptionNames(const std::vector<ParamDecl>& decls) {
  std::vector<std::string> options(decls.size());
  // vortelle's own options: an effect option never takes one of their names.
  std::vector<std::string> taken = {"--width", "--height", "--fit", "--threads", "--preset", "--output", "--format", "--depth",
                                    "--compression", "--quality", "--save-preset", "--quiet", "--frames", "--range",
                                    "--slice", "--skip-existing", "--claim", "--jobs", "--fps", "--host", "--port", "--listen", "--open", "--plugin", "--help", "--version"};
  for (const ParamDecl* decl : SettableParams(decls)) {
    std::string name = "--" + OptionName(decl->name);
    // An empty OptionName leaves a bare "--". That, a built-in name or one an earlier parameter
    // took falls back to the index: a second "--scale" at index 5 becomes "--param-5".
    if (name == "--" || std::find(taken.begin(), taken.end(), name) != taken.end())
      name = "--param-" + std::to_string(decl->index);
    taken.push_back(name);
    options[static_cast<size_t>(decl->index)] = name;
  }
  return options;
}

void NameEffectOptions(CommandLine& line, const std::vector<ParamDecl>& decls) {
  line.effectTexts.assign(decls.size(), std::nullopt);
  line.effectOptions = EffectOptionNames(decls);
}

}  // namespace vortelle
