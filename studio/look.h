// The look the page edits: a frame and the effect's values as the texts the
// command line takes, by option name. Every look reaches the effect through
// the jobs' own reading of those texts (job_settings), so what the studio
// shows and exports is what `vortelle render` with the same options makes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"
#include "jobs/frame_fit.h"

namespace vortelle {

struct Look {
  FrameShape frame;
  std::vector<std::pair<std::string, std::string>> values;  // option name (no dashes), text
};

// {"frame": {"width", "height", "fit"}, "values": {"scale": "5", ...}}.
// Throws StudioError naming what is wrong.
Look LookFromJson(const LoadedEffect& effect, const nlohmann::json& json);
nlohmann::json LookToJson(const Look& look);

// The look as command-line options: frame first, then the effect values the
// look gives, in declaration order ("--scale=5"). Values equal to the
// declared default are left out.
std::vector<std::string> LookArguments(const LoadedEffect& effect, const Look& look);

// The look as the options' texts the jobs read, for command ("render" or
// "loop"): the same options LookArguments writes.
CommandLine LookLine(const LoadedEffect& effect, const Look& look, const std::string& command);

// The effect's values for the look's frame, read as the command line's are.
// Throws StudioError with the command line's message.
ParamValues LookValues(const LoadedEffect& effect, const Look& look);

// values, made for a frame of shape `from`, for rendering the same picture at
// shape `to`: point parameters (pixels) scale with the rendered size.
ParamValues ScaledToShape(const LoadedEffect& effect, ParamValues values, const FrameShape& from, const FrameShape& to);

// A value as the look's text: what ParseParamValue reads back to the value
// the effect uses (float sliders in single precision: "0.8").
std::string LookText(const ParamDecl& decl, const ParamValue& value);

// Every settable parameter of values as a look's texts.
Look LookOfValues(const LoadedEffect& effect, const ParamValues& values, const FrameShape& frame);

}  // namespace vortelle
