// vortelle's options as text: the record the jobs read a render, a loop or
// the studio's settings from. The command-line program fills it from the
// words typed (cli/command_parser.h); the studio fills it from a look. Values
// stay text here; job_settings checks them, with the option in its messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host_library/param_decl.h"

namespace vortelle {

struct CommandLine {
  std::string command;    // render, loop, frei0r, studio, info or help
  std::string helpTopic;  // help's optional command
  bool manPage = false, bashCompletion = false, reference = false;  // help's hidden documents
  std::string plugin;
  // Frame
  std::optional<std::string> width, height, fit, threads;
  // Effect
  std::optional<std::string> preset;
  std::vector<std::optional<std::string>> effectTexts;  // by parameter index
  std::vector<std::string> effectOptions;               // "--scale", by parameter index; "" when none
  // Output
  std::optional<std::string> output, format, depth, compression, quality, savePreset;
  bool quiet = false;
  // Loop
  std::optional<std::string> frames, range, slice, jobs, fps;
  bool skipExisting = false, claim = false;
  // frei0r
  std::optional<std::string> host;
  // Studio
  std::optional<std::string> port, listen;
  bool open = false;
  // Info
  bool json = false;
};

// The studio's port when --port is not given.
inline constexpr int kStudioPort = 8731;

// The effect option for each parameter index ("--flow-type"; "--param-N"
// when the name is empty or taken), "" for those the command line offers none.
std::vector<std::string> EffectOptionNames(const std::vector<ParamDecl>& decls);

// Gives line the effect's options, none of them set: effectOptions named by
// EffectOptionNames, effectTexts empty.
void NameEffectOptions(CommandLine& line, const std::vector<ParamDecl>& decls);

}  // namespace vortelle
