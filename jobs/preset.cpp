/*
 * Turns preset JSON into typed parameter values and frame settings, and writes such JSON back.
 * Reading follows one path: the bytes are checked as UTF-8, parsed with repeated keys refused, and
 * then each top-level member goes either to the frame reader or to the parameter it names. A value
 * is first rewritten as command-line text, so ParseParamValue is the single judge of its kind and
 * range. Reading only fills a Preset; ApplyPreset lays it over existing values afterwards, so a
 * preset that throws has changed none of them.
 */
#include "jobs/preset.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "host_library/effect_host.h"
#include "jobs/json_text.h"
#include "jobs/param_text.h"
#include "jobs/suggest.h"
#include "writers/cli_error.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

constexpr const char* kFrameKey = "Frame";
const std::vector<std::string> kFrameKeys = {"Width", "Height", "Depth", "Fit"};

// "line 3, column 5" of the byte at offset (0-based) in text.
std::string Place(const std::string& text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;  // count characters, not the continuation bytes of one
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first byte that does not belong to well-formed UTF-8, or
// npos.
size_t FirstBadUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte such as 0x80 fits no pattern and yields 0, which the next line reports as bad.
    size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return i;
    // 0x7F >> length keeps just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, so this overlong form is refused, as are surrogates and codes above 0x10FFFF.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::string::npos;
}

std::string Shown(char c) {
  if (c >= 0x20 && c < 0x7F) return std::string("'") + c + "'";
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned char>(c));
  return text;
}

// nlohmann's parse error, in our words: where, and what was found there.
std::string DescribeParseError(const std::string& text, const Json::parse_error& error) {
  // error.byte counts from 1 and points at the character the parser stopped on.
  const size_t at = error.byte == 0 ? 0 : error.byte - 1;
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  // Text of nothing but white space gets its own message, since a position in it would tell the
  // user nothing.
  if (start == text.size()) return "it is empty";
  if (at >= text.size()) return "it ends before the JSON is complete (" + Place(text, text.size()) + ")";
  return "unexpected " + Shown(text[at]) + " at " + Place(text, at);
}

// The text a user would write on the command line for this JSON value.
std::optional<std::string> ValueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  // Integers keep their own digits instead of passing through a double, which could round large
  // ones.
  if (value.is_number_integer()) return value.dump();
  if (value.is_number()) return FormatNumber(value.get<double>());
  // [10, 20] becomes "10,20", the form of a point. Booleans, null, objects and arrays of another
  // shape fall through to nullopt, which the caller turns into an error.
  if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number())
    return FormatNumber(value[0].get<double>()) + "," + FormatNumber(value[1].get<double>());
  return std::nullopt;
}

Json Parse(const std::string& text, const std::string& source) {
  // Done before parsing, so a bad byte is reported as an encoding problem with its own position,
  // not as a JSON syntax error.
  if (const size_t bad = FirstBadUtf8(text); bad != std::string::npos)
    throw CliError(source + " is not UTF-8 text: " + Shown(text[bad]) + " at " + Place(text, bad));
  // Keys given twice in one object are an error, not "the last one wins".
  std::vector<std::set<std::string>> keys;
  // The stack holds one set of keys per open object, so a "Width" inside "Frame" cannot clash with
  // a key outside it. In {"Scale": 1, "Scale": 2} the second insert returns false and the parse
  // stops there.
  const Json::parser_callback_t noteKeys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end && !keys.empty()) keys.pop_back();
    if (event == Json::parse_event_t::key && !keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
      throw CliError(source + ": " + Quoted(parsed.get<std::string>()) + " is given twice");
    // True tells the parser to keep the value; false would drop it from the result.
    return true;
  };
  try {
    return ParseBoundedJson(text, source, noteKeys);
  } catch (const Json::parse_error& error) {
    // parse_error derives from Json::exception, so this handler must come first or its position
    // would be lost.
    throw CliError(source + " is not valid JSON: " + DescribeParseError(text, error));
  } catch (const Json::exception&) {
    throw CliError(source + " is not valid JSON");
  }
}

// Fills just the settings that are present; the others stay unset, which PresetJson later takes as
// "leave out".
void ReadFrame(const Json& section, const std::string& source, PresetFrame& frame) {
  const std::string where = source + ", \"" + kFrameKey + "\"";
  if (!section.is_object())
    throw CliError(where + ": " + ShownJson(section) + " is not an object of frame settings (" + "Width, Height, Depth, Fit)");
  for (const auto& item : section.items()) {
    const std::string& key = item.key();
    const Json& value = item.value();
    // The integer test runs first, so 1920.0 is refused although its value is whole: the JSON
    // library stores it as a floating-point number.
    const auto whole = [&](long long low, long long high) {
      if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
        throw CliError(where + ", " + Quoted(key) + ": " + ShownJson(value) + " is not a whole number from " +
                       std::to_string(low) + " to " + std::to_string(high));
      return value.get<long long>();
    };
    if (key == "Width") {
      frame.width = static_cast<int32_t>(whole(1, kMaxFrameSize));
    } else if (key == "Height") {
      frame.height = static_cast<int32_t>(whole(1, kMaxFrameSize));
    } else if (key == "Depth") {
      frame.depth = static_cast<int>(whole(8, 32));
      // The range check above lets 24 through, so the three accepted depths are tested separately.
      if (*frame.depth != 8 && *frame.depth != 16 && *frame.depth != 32)
        throw CliError(where + ", \"Depth\": " + ShownJson(value) + " is not 8, 16 or 32");
    } else if (key == "Fit") {
      // The comparison is exact: "Cover" is refused, unlike look names, where case does not count.
      if (!value.is_string() || (value != "stretch" && value != "cover"))
        throw CliError(where + ", \"Fit\": " + ShownJson(value) + " is not \"stretch\" or \"cover\"");
      frame.fit = value.get<std::string>();
    } else {
      std::vector<std::string> quoted;
      for (const std::string& close : ClosestNames(key, kFrameKeys)) quoted.push_back("\"" + close + "\"");
      throw CliError(where + ": unknown setting " + Quoted(key) + DidYouMean(quoted) +
                     "; the frame settings are Width, Height, Depth and Fit");
    }
  }
}

}  // namespace

Preset ReadPreset(const std::string& path, const std::vector<ParamDecl>& decls) {
  const std::string source = path == "-" ? "preset from standard input" : "preset " + Cut(path);
  return ReadPresetText(ReadWholeFile(path, "preset"), source, decls);
}

Preset ReadPresetText(const std::string& contents, const std::string& source, const std::vector<ParamDecl>& decls) {
  const Json json = Parse(contents, source);
  if (!json.is_object())
    throw CliError(source + " is not a JSON object of parameter values, like {\"Scale\": 3}");

  const auto settable = SettableParams(decls);
  std::vector<std::string> names;
  for (const ParamDecl* decl : settable) names.push_back(decl->name);
  Preset preset;
  for (const auto& [name, value] : json.items()) {
    // Tested before the parameter search, so "Frame" always means the frame settings here, even if
    // a parameter had that name.
    if (name == kFrameKey) {
      ReadFrame(value, source, preset.frame);
      continue;
    }
    const ParamDecl* decl = nullptr;
    // Names must match exactly. "scale" is not accepted for "Scale", but the error below suggests
    // it.
    for (const ParamDecl* candidate : settable)
      if (candidate->name == name) decl = candidate;
    if (!decl) {
      std::vector<std::string> quoted;
      for (const std::string& close : ClosestNames(name, names)) quoted.push_back("\"" + close + "\"");
      throw CliError(source + ": unknown parameter " + Quoted(name) + DidYouMean(quoted));
    }
    const std::string where = source + ", \"" + name + "\": " + ShownJson(value);
    const std::optional<std::string> text = ValueText(value);
    if (!text) throw CliError(where + " is not a number, a name or [x, y]");
    try {
      // Stored under the declaration's own index, because a position in settable could differ from
      // it.
      preset.values.emplace_back(decl->index, ParseParamValue(*decl, *text));
    } catch (const CliError& error) {
      // The parser's message knows nothing of the preset, so the source, key and value are put in
      // front of it.
      throw CliError(where + " " + error.what());
    }
  }
  return preset;
}

void ApplyPreset(const Preset& preset, ParamValues& values) {
  // Indices are used unchecked, so values must be sized for the same declarations the preset was
  // read with.
  for (const auto& [index, value] : preset.values) values[static_cast<size_t>(index)] = value;
}

std::string PresetJson(const std::vector<ParamDecl>& decls, const ParamValues& values, const PresetFrame& frame) {
  // A double that prints as the shortest text reading back to the same value.
  const auto shortest = [](const std::string& text) { return std::stod(text); };
  // The ordered type keeps insertion order, which puts "Frame" first and the parameters in
  // declaration order; plain Json would sort them by key.
  OrderedJson preset = OrderedJson::object();
  OrderedJson frameSection = OrderedJson::object();
  if (frame.width) frameSection["Width"] = *frame.width;
  if (frame.height) frameSection["Height"] = *frame.height;
  if (frame.depth) frameSection["Depth"] = *frame.depth;
  if (frame.fit) frameSection["Fit"] = *frame.fit;
  if (!frameSection.empty()) preset[kFrameKey] = frameSection;
  for (const ParamDecl* decl : SettableParams(decls)) {
    const ParamValue& value = values[decl->index];
    switch (decl->kind) {
      // Written as a two-element array, the shape ValueText accepts when the preset is read back.
      case ParamKind::kPoint: preset[decl->name] = {value.x, value.y}; break;
      // A popup is written as text, not as its number, and goes back through ParseParamValue as a
      // string.
      case ParamKind::kPopup: preset[decl->name] = FormatParamValue(*decl, value); break;
      case ParamKind::kIntSlider: preset[decl->name] = static_cast<long long>(value.x); break;
      // The effect reads float sliders in single precision.
      case ParamKind::kFloatSlider: preset[decl->name] = shortest(FormatFloat(static_cast<float>(value.x))); break;
      default: preset[decl->name] = value.x; break;
    }
  }
  return preset.dump(2) + "\n";
}

}  // namespace vortelle
