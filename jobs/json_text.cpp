#include "jobs/json_text.h"

#include "writers/cli_error.h"
#include "writers/shown_text.h"

namespace vortelle {

using Json = nlohmann::json;

Json ParseBoundedJson(const std::string& text, const std::string& source, const Json::parser_callback_t& onEvent) {
  const Json::parser_callback_t bounded = [&](int depth, Json::parse_event_t event, Json& parsed) {
    // depth counts the containers already open around this one.
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kJsonDepthLimit)
      throw CliError(source + " is nested deeper than " + std::to_string(kJsonDepthLimit) + " levels");
    return onEvent ? onEvent(depth, event, parsed) : true;
  };
  // The parser takes a NUL byte for the end of the text and would ignore
  // whatever follows it.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos)
    throw CliError(source + " is not valid JSON: it holds a NUL byte (byte " + std::to_string(nul + 1) + ")");
  return Json::parse(text, bounded);
}

std::string ShownJson(const Json& value) {
  const std::string text = value.dump();
  const std::string shown = Cut(text);
  return value.is_string() && shown != text ? shown + "\"" : shown;
}

}  // namespace vortelle
