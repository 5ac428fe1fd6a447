// Effect parameter values as a user writes them, on the command line and in
// presets: parsed and checked against the effect's own declarations, and
// written back in the same form.
#pragma once

#include <string>
#include <vector>

#include "host_library/param_decl.h"

namespace vortelle {

// "Flow Type" → "flow-type": the option name (without dashes) for a UI name.
std::string OptionName(const std::string& uiName);

// Parses text for the parameter: a decimal number for sliders and angles
// (degrees), an item name or number for a popup, "X,Y" in pixels for a point.
// Throws UsageError whose message is the reason alone ("is outside the valid
// range 0.1 to 100"), for the caller to put after the option and the text.
ParamValue ParseParamValue(const ParamDecl& decl, const std::string& text);

// The value in the form ParseParamValue reads back exactly.
std::string FormatParamValue(const ParamDecl& decl, const ParamValue& value);

// "0.1 to 100", "Directional, Swirl or Turbulence (or 1 to 3)", "any angle".
std::string DescribeAccepted(const ParamDecl& decl);

// A declaration's kind as JSON names it: "float", "int", "angle", "point",
// "popup", "layer" or "unsupported".
const char* ParamKindName(ParamKind kind);

// Declarations a user can set (everything but the input layer and types
// this host does not drive).
std::vector<const ParamDecl*> SettableParams(const std::vector<ParamDecl>& decls);

}  // namespace vortelle
