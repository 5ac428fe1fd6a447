// vortelle's command line as words: the commands (render, loop, frei0r,
// studio, info, help), their options grouped for the help (frame, effect,
// output, loop, studio), and the effect options made from the plug-in's own
// declarations, parsed by CLI11 into the CommandLine record the jobs read.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host_library/param_decl.h"
#include "jobs/command_line.h"

namespace vortelle {

inline constexpr const char* kCommands[] = {"render", "loop", "frei0r", "studio", "info", "help"};

// kCommands as strings, for suggestions.
std::vector<std::string> CommandNames();

// Plain `vortelle [options]` renders: puts "render" where the command goes
// when none is given (after any leading --plugin), so the options and help are
// render's. args[0] is the program.
std::vector<std::string> WithDefaultCommand(std::vector<std::string> args);

// Defines the commands and options on app, bound to line. decls is null when
// the plug-in did not load: the help then says why the effect options are
// missing (loadProblem).
void DefineCommandLine(CLI::App& app, CommandLine& line, const std::vector<ParamDecl>* decls,
                       const std::string& loadProblem);

// After a successful parse: the command given, and a UsageError for anything
// left over (an unknown option, with the closest known ones; a stray word).
void FinishCommandLine(CLI::App& app, CommandLine& line);

// Parses a whole command line (args[0] is the program) as vortelle does.
// Throws UsageError with the message vortelle would print.
CommandLine ParseCommandLine(const std::vector<ParamDecl>& decls, const std::vector<std::string>& args);

// The help of vortelle ("") or of one command.
std::string HelpText(const CLI::App& app, const std::string& command);

// A one-line message for CLI11's own parse errors (a missing value, a missing
// required option).
std::string ExplainParseError(const CLI::ParseError& error);

}  // namespace vortelle
