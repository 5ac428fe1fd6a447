/*
 * Converts looks between the page's JSON, the command line's option texts and the effect's values.
 * LookFromJson checks shapes and option names but leaves the values' texts unparsed; LookValues
 * builds a CommandLine with LookLine and has the jobs resolve it, which is where a bad text is
 * reported. In both, the jobs' CliError becomes a StudioError. GivenValues picks the texts worth
 * passing on for LookArguments and LookLine alike, so the two agree.
 */
#include "studio/look.h"

#include <algorithm>

#include "jobs/command_line.h"
#include "jobs/job_settings.h"
#include "jobs/json_text.h"
#include "jobs/param_text.h"
#include "jobs/preset.h"
#include "studio/studio_error.h"
#include "writers/cli_error.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"

namespace vortelle {
namespace {

using Json = nlohmann::json;

int32_t FrameSide(const Json& frame, const char* key, int32_t fallback) {
  // operator[] on a const Json needs the key to exist, hence the test first.
  if (!frame.contains(key)) return fallback;
  const Json& value = frame[key];
  // 1920.0 is refused, being a float in JSON terms. An integer above 2^63 − 1 turns negative in
  // get<long long> and fails the lower bound.
  if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > kMaxFrameSize)
    throw StudioError(std::string("the frame's ") + key + " " + ShownJson(value) + " is not a whole number from 1 to " +
                      std::to_string(kMaxFrameSize));
  return static_cast<int32_t>(value.get<long long>());
}

}  // namespace

Look LookFromJson(const LoadedEffect& effect, const Json& json) {
  if (!json.is_object()) throw StudioError("the look is not a JSON object");
  Look look;
  if (json.contains("frame")) {
    const Json& frame = json["frame"];
    if (!frame.is_object()) throw StudioError("the look's frame is not an object");
    look.frame.width = FrameSide(frame, "width", look.frame.width);
    look.frame.height = FrameSide(frame, "height", look.frame.height);
    if (frame.contains("fit")) {
      if (!frame["fit"].is_string()) throw StudioError("the frame's fit is not \"stretch\" or \"cover\"");
      try {
        look.frame.fit = ParseFit(frame["fit"].get<std::string>());
      } catch (const CliError& error) {
        throw StudioError(error.what());
      }
    }
  }
  if (json.contains("values")) {
    const Json& values = json["values"];
    if (!values.is_object()) throw StudioError("the look's values are not an object");
    const std::vector<std::string> options = EffectOptionNames(effect.decls);
    for (const auto& [name, text] : values.items()) {
      if (std::find(options.begin(), options.end(), "--" + name) == options.end())
        throw StudioError("the effect has no option --" + Cut(name));
      if (!text.is_string()) throw StudioError("--" + name + ": " + ShownJson(text) + " is not text");
      look.values.emplace_back(name, text.get<std::string>());
    }
  }
  return look;
}

Json LookToJson(const Look& look) {
  // An empty object and not null, so a look without values still reads back through LookFromJson,
  // which insists on an object.
  Json values = Json::object();
  for (const auto& [name, text] : look.values) values[name] = text;
  return {{"frame", {{"width", look.frame.width}, {"height", look.frame.height}, {"fit", FitName(look.frame.fit)}}},
          {"values", values}};
}

namespace {

struct GivenValue {
  const ParamDecl* decl;
  std::string text;
};

// The effect values the look gives, in declaration order, leaving out those
// equal to the declared default.
std::vector<GivenValue> GivenValues(const LoadedEffect& effect, const Look& look) {
  std::vector<GivenValue> given;
  const std::vector<std::string> options = EffectOptionNames(effect.decls);
  const ParamValues defaults = DefaultValues(effect.decls, RenderWidth(look.frame), RenderHeight(look.frame));
  // Walking the declarations outside and the look inside gives declaration order, whatever order
  // the look's names come in.
  for (const ParamDecl* decl : SettableParams(effect.decls)) {
    const std::string& option = options[static_cast<size_t>(decl->index)];
    for (const auto& [name, text] : look.values) {
      if ("--" + name != option) continue;
      // Unparsable texts stay, for the settings to explain.
      try {
        const ParamValue& dephault = defaults[static_cast<size_t>(decl->index)];
        // Compares the texts both values come to, not the text as typed: with a float slider's
        // default of 0.8, "0.80000001" rounds to the same float and is left out.
        if (LookText(*decl, ParseParamValue(*decl, text)) == LookText(*decl, dephault)) continue;
      } catch (const CliError&) {
      }
      given.push_back({decl, text});
    }
  }
  return given;
}

}  // namespace

std::vector<std::string> LookArguments(const LoadedEffect& effect, const Look& look) {
  std::vector<std::string> args = {"--width=" + std::to_string(look.frame.width),
                                   "--height=" + std::to_string(look.frame.height)};
  // Stretch is left out here and in LookLine, so whoever reads the options must take a missing fit
  // as stretch.
  if (look.frame.fit != Fit::kStretch) args.push_back(std::string("--fit=") + FitName(look.frame.fit));
  const std::vector<std::string> options = EffectOptionNames(effect.decls);
  for (const GivenValue& value : GivenValues(effect, look))
    args.push_back(options[static_cast<size_t>(value.decl->index)] + "=" + value.text);
  return args;
}

CommandLine LookLine(const LoadedEffect& effect, const Look& look, const std::string& command) {
  CommandLine line;
  line.command = command;
  NameEffectOptions(line, effect.decls);
  line.width = std::to_string(look.frame.width);
  line.height = std::to_string(look.frame.height);
  if (look.frame.fit != Fit::kStretch) line.fit = FitName(look.frame.fit);
  for (const GivenValue& value : GivenValues(effect, look))
    line.effectTexts[static_cast<size_t>(value.decl->index)] = value.text;
  return line;
}

ParamValues LookValues(const LoadedEffect& effect, const Look& look) {
  try {
    const CommandLine line = LookLine(effect, look, "render");
    return ResolveEffectValues(effect, line, {}, ResolveFrame(line, {}));
  } catch (const CliError& error) {
    throw StudioError(error.what());
  }
}

ParamValues ScaledToShape(const LoadedEffect& effect, ParamValues values, const FrameShape& from, const FrameShape& to) {
  // Cast first, so the division is not a whole-number one. From a rendered width of 1920 to 640,
  // sx is 1/3 and a point at x = 480 moves to 160. The rendered size of from must be above zero.
  const double sx = static_cast<double>(RenderWidth(to)) / RenderWidth(from);
  const double sy = static_cast<double>(RenderHeight(to)) / RenderHeight(from);
  if (sx == 1.0 && sy == 1.0) return values;
  for (const ParamDecl& decl : effect.decls) {
    if (decl.kind != ParamKind::kPoint) continue;
    values[static_cast<size_t>(decl.index)].x *= sx;
    values[static_cast<size_t>(decl.index)].y *= sy;
  }
  return values;
}

// GivenValues compares values by this text, so the digits written here also decide which values
// count as the default.
std::string LookText(const ParamDecl& decl, const ParamValue& value) {
  if (decl.kind == ParamKind::kFloatSlider) return FormatFloat(static_cast<float>(value.x));
  return FormatParamValue(decl, value);
}

// The way back from LookValues. Defaults are included; GivenValues drops them again when the look
// is turned into options.
Look LookOfValues(const LoadedEffect& effect, const ParamValues& values, const FrameShape& frame) {
  Look look;
  look.frame = frame;
  const std::vector<std::string> options = EffectOptionNames(effect.decls);
  for (const ParamDecl* decl : SettableParams(effect.decls))
    look.values.emplace_back(options[static_cast<size_t>(decl->index)].substr(2),
                             LookText(*decl, values[static_cast<size_t>(decl->index)]));
  return look;
}

}  // namespace vortelle
