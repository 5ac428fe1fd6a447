/*
 * Builds the plain-text description of a loaded effect: an identity table, a warning if global
 * setup disagrees, a parameter table and the indented about text. InfoReport gathers rows of
 * finished strings, and Table aligns them once all are known, because a column's width depends on
 * its longest cell. The two flag functions only supply bit names; DescribeFlags does the work for
 * both.
 */
#include "cli/info_report.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "jobs/param_text.h"
#include "processors/processor_count.h"
#include "writers/number_text.h"

namespace vortelle {
namespace {

// One flag bit and its label; the label is a bare pointer, so it has to outlive the list, as
// string literals do.
struct FlagName {
  uint32_t mask;
  const char* name;
};

// Pads to eight uppercase digits; with the prefix and terminator that takes 11 of the 16 bytes.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Each bit that has a name is cleared from rest, and what remains is listed as one hex number, so
// unnamed bits stay visible. With only mask 1 named A, flags 5 give "0x00000005 (A, 0x00000004)";
// flags 0 give the number alone, without parentheses.
std::string DescribeFlags(uint32_t flags, const std::vector<FlagName>& names) {
  std::string text = Hex(flags);
  std::string listed;
  uint32_t rest = flags;
  for (const FlagName& flag : names) {
    if (flags & flag.mask) {
      listed += (listed.empty() ? "" : ", ") + std::string(flag.name);
      rest &= ~flag.mask;
    }
  }
  if (rest) listed += (listed.empty() ? "" : ", ") + Hex(rest);
  return listed.empty() ? text : text + " (" + listed + ")";
}

// Takes the highest byte first: 0x41424344 becomes "ABCD".
std::string FourCharCode(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
  return text;
}

const char* TypeName(const ParamDecl& decl) {
  switch (decl.kind) {
    case ParamKind::kLayer: return "layer";
    case ParamKind::kFloatSlider: return "float slider";
    case ParamKind::kIntSlider: return "slider";
    case ParamKind::kAngle: return "angle";
    case ParamKind::kPoint: return "point";
    case ParamKind::kPopup: return "popup";
    default: return "unsupported";
  }
}

// Float sliders are narrowed to float before printing, so a bound reads as the float's short
// decimal; other kinds print the double as it is.
std::string Range(const ParamDecl& decl, double low, double high) {
  if (decl.kind == ParamKind::kFloatSlider)
    return FormatFloat(static_cast<float>(low)) + " to " + FormatFloat(static_cast<float>(high));
  return FormatNumber(low) + " to " + FormatNumber(high);
}

std::string DefaultText(const ParamDecl& decl) {
  switch (decl.kind) {
    case ParamKind::kPoint:
      return FormatNumber(decl.dephaultX) + "%," + FormatNumber(decl.dephaultY) + "% of the layer";
    case ParamKind::kFloatSlider: return FormatFloat(static_cast<float>(decl.dephault));
    case ParamKind::kLayer:
    case ParamKind::kUnsupported: return "";
    // Angles, integer sliders and popups hold one value, so the second coordinate is passed as 0.
    default: return FormatParamValue(decl, {decl.dephault, 0.0});
  }
}

// Pads cells to their column's widest one, indents each row by two spaces and leaves two spaces
// between columns. The rows {a, bb} and {ccc, d} have widths 3 and 2, so both second cells start
// at offset 7. Rows may differ in length. Widths count bytes, not displayed characters.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths;
  for (const auto& row : rows) {
    // Taking the larger size means a short row never drops a column found earlier; new columns
    // start at width 0.
    widths.resize(std::max(widths.size(), row.size()));
    for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line = " ";
    for (size_t c = 0; c < row.size(); ++c) line += " " + row[c] + std::string(widths[c] - row[c].size() + 1, ' ');
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string DescribeOutFlags(uint32_t flags) {
  return DescribeFlags(flags, {{PF_OutFlag_USE_OUTPUT_EXTENT, "USE_OUTPUT_EXTENT"},
                               {PF_OutFlag_PIX_INDEPENDENT, "PIX_INDEPENDENT"},
                               {PF_OutFlag_DEEP_COLOR_AWARE, "DEEP_COLOR_AWARE"},
                               {PF_OutFlag_SEND_UPDATE_PARAMS_UI, "SEND_UPDATE_PARAMS_UI"},
                               {PF_OutFlag_NON_PARAM_VARY, "NON_PARAM_VARY"},
                               {PF_OutFlag_WIDE_TIME_INPUT, "WIDE_TIME_INPUT"},
                               {PF_OutFlag_I_EXPAND_BUFFER, "I_EXPAND_BUFFER"}});
}

std::string DescribeOutFlags2(uint32_t flags) {
  return DescribeFlags(flags, {{PF_OutFlag2_SUPPORTS_THREADED_RENDERING, "SUPPORTS_THREADED_RENDERING"},
                               {PF_OutFlag2_SUPPORTS_SMART_RENDER, "SUPPORTS_SMART_RENDER"},
                               {PF_OutFlag2_FLOAT_COLOR_AWARE, "FLOAT_COLOR_AWARE"},
                               {PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS, "SUPPORTS_QUERY_DYNAMIC_FLAGS"},
                               {PF_OutFlag2_I_AM_THREADSAFE, "I_AM_THREADSAFE"}});
}

std::string InfoReport(const LoadedEffect& effect) {
  const EffectIdentity& id = effect.identity;
  std::vector<std::vector<std::string>> about = {
      {"Plug-in file", effect.path},
      {"Display name", id.name},
      {"Match name", id.matchName},
      {"Category", id.category},
      {"Kind", FourCharCode(id.kind)},
      {"Version", DescribeVersion(id.version)},
      {"Stage, build", DescribeVersionStage(id.version) + " (of the version word " + Hex(id.version) + ")"},
      {"Out flags", DescribeOutFlags(id.outFlags)},
      {"Out flags 2", DescribeOutFlags2(id.outFlags2)},
      {"Entry point", id.entryPoint},
      {"Interface", std::to_string(id.interfaceMajor) + "." + std::to_string(id.interfaceMinor)},
      {"Read from", id.source},
      // What the defaults of --threads and --jobs start one of each for.
      {"Processors", std::to_string(ProcessorCount()) + " of this machine's " + std::to_string(MachineProcessorCount()) +
                         " (this process's affinity mask and CPU quota)"},
  };
  // The warning below appears if even one of the three values differs from global setup's answer,
  // and it then prints all three of those answers so they can be compared with the table.
  std::string text = Table(about);
  if (id.version != id.setupVersion || id.outFlags != id.setupOutFlags || id.outFlags2 != id.setupOutFlags2)
    text += "  Warning: global setup answers version " + Hex(id.setupVersion) + ", flags " + Hex(id.setupOutFlags) +
            " and " + Hex(id.setupOutFlags2) + ", unlike the property list\n";

  // The headings are an ordinary first row, so they count towards the column widths; the cells
  // pushed below must keep this order.
  std::vector<std::vector<std::string>> params = {
      {"#", "Name", "Option", "Type", "Valid range", "Slider range", "Default", "Items"}};
  for (const ParamDecl& decl : effect.decls) {
    // Layers and unsupported kinds cannot be set from the command line, so their option cell stays
    // empty.
    const bool settable = decl.kind != ParamKind::kLayer && decl.kind != ParamKind::kUnsupported;
    std::string items;
    for (size_t i = 0; i < decl.items.size(); ++i) items += (i ? "|" : "") + decl.items[i];
    const bool sliderRange = decl.kind == ParamKind::kFloatSlider || decl.kind == ParamKind::kIntSlider;
    // A declared range comes first; without one, angles and points say "any" and other kinds leave
    // the cell empty.
    params.push_back({std::to_string(decl.index), decl.name, settable ? "--" + OptionName(decl.name) : "",
                      TypeName(decl),
                      decl.hasRange ? Range(decl, decl.validMin, decl.validMax)
                                    : decl.kind == ParamKind::kAngle || decl.kind == ParamKind::kPoint ? "any" : "",
                      sliderRange ? Range(decl, decl.sliderMin, decl.sliderMax) : "", DefaultText(decl), items});
  }
  text += "\nParameters\n" + Table(params);

  std::string aboutText = AboutText(effect);
  // Indents the second and later lines like the first. The spaces go in after the newline just
  // found, so searching on from the next position cannot find it again.
  for (size_t at = aboutText.find('\n'); at != std::string::npos; at = aboutText.find('\n', at + 1))
    aboutText.insert(at + 1, "  ");
  text += "\nAbout\n  " + aboutText + "\n";
  return text;
}

}  // namespace vortelle
