// The effect's parameters as it declared them at parameter setup, read out of
// the host's records into plain values. Everything the command line offers
// (option names, ranges, defaults, popup items) comes from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vortelle {

enum class ParamKind {
  kLayer,        // the input layer the host supplies as parameter 0
  kFloatSlider,  // value: a double; ranges declared as floats
  kIntSlider,    // value: an integer
  kAngle,        // value: degrees
  kPoint,        // value: x and y in layer pixels
  kPopup,        // value: item number, 1-based
  kUnsupported,  // a type this host does not drive
};

struct ParamDecl {
  int index = 0;          // position in the parameter array
  int32_t hostType = 0;   // PF_Param_*
  ParamKind kind = ParamKind::kUnsupported;
  std::string name;       // UI name
  int32_t id = 0;         // uu.id
  bool hasRange = false;  // sliders only
  double validMin = 0, validMax = 0;    // what a user may enter
  double sliderMin = 0, sliderMax = 0;  // the span of the slider
  double dephault = 0;    // sliders, angle, popup item
  double dephaultX = 0, dephaultY = 0;  // point, in percent of the layer
  int precision = 0;      // decimals shown
  std::vector<std::string> items;  // popup
};

// A parameter's value as a user sets it. Sliders, angles (degrees) and popup
// item numbers use x; points use x and y (pixels).
struct ParamValue {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const ParamValue&) const = default;
};

// One value per declared parameter, indexed like the declarations.
using ParamValues = std::vector<ParamValue>;

// The declared defaults for a layer of the given size (point defaults are a
// percentage of the layer).
ParamValues DefaultValues(const std::vector<ParamDecl>& decls, int32_t width, int32_t height);

}  // namespace vortelle
