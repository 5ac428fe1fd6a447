// JSON from users (presets, the studio's requests): parsed with a bound on
// nesting, and quoted in messages at a readable length.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace vortelle {

// Presets need two levels ({"Frame": {...}}, [x, y]); text nested deeper than
// this is refused rather than parsed, so no reader spends stack or time on it.
inline constexpr int kJsonDepthLimit = 64;

// Parses text; text nested deeper than kJsonDepthLimit throws CliError
// "<source> is nested deeper than 64 levels", and text holding a NUL byte
// "<source> is not valid JSON: it holds a NUL byte". onEvent, when given, sees every
// parse event too, as nlohmann::json's parser callback does. Syntax errors
// throw nlohmann::json::parse_error, for the caller to describe.
nlohmann::json ParseBoundedJson(const std::string& text, const std::string& source,
                                const nlohmann::json::parser_callback_t& onEvent = nullptr);

// A JSON value as a message quotes it: its JSON text, cut to a readable
// length (a cut string keeps its closing quote).
std::string ShownJson(const nlohmann::json& value);

}  // namespace vortelle
