// vortelle's commands and options as plain records, read off the command
// line's own definition (and the plug-in's popup items), for the documents
// made from it: the manual page and the shell completion. What the help shows,
// they show; an option added to the command line appears in both.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_parser.h"
#include "host_library/param_decl.h"

namespace vortelle {

struct OptionEntry {
  std::vector<std::string> names;   // "-o", "--output"
  std::string valueName;            // "FILE"; "" for a switch
  std::string description;
  std::string group;                // "Frame", "Output", ...
  std::vector<std::string> values;  // the words the value may be: popup items, "stretch|cover"'s
  bool valueIsFile = false;         // FILE and PATTERN: a path
  std::string fileEnding;           // ".json": only such files (and folders) are offered
  bool valueIsCommand = false;      // help's COMMAND
};

struct CommandEntry {
  std::string name;         // "" for vortelle itself
  std::string description;
  std::string footer;       // examples and notes, as the help prints them
  std::vector<OptionEntry> options;  // in the help's order, hidden ones left out
};

// vortelle itself first, then each command of kCommands. app is defined by
// DefineCommandLine with the plug-in's declarations, line bound to it.
std::vector<CommandEntry> CatalogCommands(const CLI::App& app, const CommandLine& line,
                                          const std::vector<ParamDecl>& decls);

}  // namespace vortelle
