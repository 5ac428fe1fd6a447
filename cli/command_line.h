// vortelle's command line as text: the commands (render, loop, info, help),
// their options grouped for the help (frame, effect, output, loop, studio), and the
// effect options made from the plug-in's own declarations. Values stay text
// here; job_settings checks them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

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

inline constexpr const char* kCommands[] = {"render", "loop", "frei0r", "studio", "info", "help"};

// kCommands as strings, for suggestions.
std::vector<std::string> CommandNames();

// Plain `vortelle [options]` renders: puts "render" where the command goes
// when none is given (after any leading --plugin), so the options and help are
// render's. args[0] is the program.
std::vector<std::string> WithDefaultCommand(std::vector<std::string> args);

// The effect option for each parameter index ("--flow-type"; "--param-N"
// when the name is empty or taken), "" for those the command line offers none.
std::vector<std::string> EffectOptionNames(const std::vector<ParamDecl>& decls);

// Defines the commands and options on app, bound to line. decls is null when
// the plug-in did not load: the help then says why the effect options are
// missing (loadProblem).
void DefineCommandLine(CLI::App& app, CommandLine& line, const std::vector<ParamDecl>* decls,
                       const std::string& loadProblem);

// After a successful parse: the command given, and a UsageError for anything
// left over (an unknown option, with the closest known ones; a stray word).
void FinishCommandLine(CLI::App& app, CommandLine& line);

// Parses a whole command line (args[0] is the program) as vortelle does,
// for a caller that builds one: the studio's exports. Throws UsageError with
// the message vortelle would print.
CommandLine ParseCommandLine(const std::vector<ParamDecl>& decls, const std::vector<std::string>& args);

// The help of vortelle ("") or of one command.
std::string HelpText(const CLI::App& app, const std::string& command);

// A one-line message for CLI11's own parse errors (a missing value, a missing
// required option).
std::string ExplainParseError(const CLI::ParseError& error);

}  // namespace vortelle
