/*
 * Turns a command line already defined on a CLI11 app into plain records. Each visible option
 * becomes one entry with the names, group and description CLI11 holds for it. The words its value
 * may be come first from the value name, and are then replaced for certain long names and for
 * popup parameters. Nothing is parsed here: the command line is read only for its effect option
 * names, which must match the declarations index by index.
 */
#include "cli/command_catalog.h"

#include <algorithm>

#include "jobs/preset_library.h"
#include "writers/file_format.h"

namespace vortelle {
namespace {

std::vector<std::string> SplitAlternatives(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
    words.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  words.push_back(text.substr(start));
  return words;
}

OptionEntry Entry(const CLI::Option& option, const CommandLine& line, const std::vector<ParamDecl>& decls) {
  OptionEntry entry;
  for (const std::string& name : option.get_snames()) entry.names.push_back("-" + name);
  for (const std::string& name : option.get_lnames()) entry.names.push_back("--" + name);
  if (!option.nonpositional()) entry.names.push_back(option.get_name());
  entry.description = option.get_description();
  entry.group = option.get_group();
  if (option.get_type_size() > 0 || !option.nonpositional()) {
    entry.valueName = option.get_type_name();
    entry.valueIsFile = entry.valueName == "FILE" || entry.valueName == "PATTERN";
    entry.valueIsCommand = entry.valueName == "COMMAND";
    if (entry.valueName.find('|') != std::string::npos) entry.values = SplitAlternatives(entry.valueName);
  }
  // An assignment from here on replaces what the value name gave. For --preset, NAME|FILE was
  // first split into NAME and FILE, which are only placeholders, so the shipped looks must take
  // their place.
  if (!option.get_lnames().empty()) {
    const std::string longName = "--" + option.get_lnames().front();
    // Values from fixed lists: the formats this build writes, and the looks
    // beside this vortelle as well as preset files.
    if (longName == "--format") entry.values = FormatNameWords();
    if (longName == "--depth") entry.values = DepthWords();
    if (longName == "--compression") entry.values = CompressionWords();
    if (longName == "--preset") {
      entry.values = ShippedPresetNames(ShippedPresetFolders());
      entry.valueIsFile = true;
      entry.fileEnding = ".json";
    }
    // An effect option of a popup takes its item names.
    for (size_t i = 0; i < line.effectOptions.size() && i < decls.size(); ++i)
      if (line.effectOptions[i] == longName && decls[i].kind == ParamKind::kPopup) entry.values = decls[i].items;
  }
  return entry;
}

CommandEntry Command(const CLI::App& command, const std::string& name, const CommandLine& line,
                     const std::vector<ParamDecl>& decls) {
  CommandEntry entry{name, command.get_description(), command.get_footer(), {}};
  // CLI11 leaves an option with an empty group out of its help, and the same test drops --man and
  // its like here.
  for (const CLI::Option* option : command.get_options())
    if (!option->get_group().empty()) entry.options.push_back(Entry(*option, line, decls));
  return entry;
}

}  // namespace

std::vector<CommandEntry> CatalogCommands(const CLI::App& app, const CommandLine& line,
                                          const std::vector<ParamDecl>& decls) {
  std::vector<CommandEntry> commands = {Command(app, "", line, decls)};
  // get_subcommand throws for a name the app does not define, so DefineCommandLine must add each
  // name in kCommands.
  for (const char* name : kCommands) commands.push_back(Command(*app.get_subcommand(name), name, line, decls));
  return commands;
}

}  // namespace vortelle
