// Presets: the effect's parameter values by their names in the host, as a
// JSON object, and optionally the frame they were made for in a "Frame"
// object of its own:
//   {"Frame": {"Width": 1920, "Height": 1080, "Fit": "stretch"},
//    "Offset": [10, 20], "Scale": 5, "Flow Type": "Swirl", ...}
// Numbers are written as the shortest decimal that reads back to the value
// the effect uses (float sliders in single precision: 0.8, not
// 0.800000011920929).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_library/param_decl.h"

namespace vortelle {

// The frame settings a preset may hold; each is optional.
struct PresetFrame {
  std::optional<int32_t> width, height;
  std::optional<int> depth;
  std::optional<std::string> fit;
};

struct Preset {
  std::vector<std::pair<int, ParamValue>> values;  // parameter index, value
  PresetFrame frame;
};

// Reads a preset file ("-": standard input). Unknown names (with the closest
// known ones), names given twice, values of the wrong kind or outside the
// declared range, text that is not UTF-8 or not JSON (with line and column)
// throw CliError naming the file.
Preset ReadPreset(const std::string& path, const std::vector<ParamDecl>& decls);

// The same for a preset's text; messages name it by source ("preset look.json").
Preset ReadPresetText(const std::string& text, const std::string& source, const std::vector<ParamDecl>& decls);

// Every settable parameter in declaration order, after the frame settings.
std::string PresetJson(const std::vector<ParamDecl>& decls, const ParamValues& values, const PresetFrame& frame);

// The preset's values over values.
void ApplyPreset(const Preset& preset, ParamValues& values);

}  // namespace vortelle
