#include "cli/bash_completion.h"

#include <algorithm>

namespace vortelle {
namespace {

// A word as a bash single-quoted string.
std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + Quoted(word);
  return out;
}

std::vector<std::string> CommandNames(const std::vector<CommandEntry>& commands) {
  std::vector<std::string> names;
  for (size_t i = 1; i < commands.size(); ++i) names.push_back(commands[i].name);
  return names;
}

// The case arm that completes the value of the options of one command
// ("" is vortelle itself, whose options come before any command).
std::string ValueArms(const CommandEntry& command, const std::vector<std::string>& commandNames) {
  std::string arms;
  for (const OptionEntry& option : command.options) {
    if (option.valueName.empty() || option.names.front().front() != '-') continue;
    std::string action;  // a number or a name: nothing to offer
    if (option.valueIsCommand) action = "_vortelle_words " + Words(commandNames) + "; ";
    else if (!option.values.empty()) action = "_vortelle_words " + Words(option.values) + "; ";
    if (option.valueIsFile)
      action += "_vortelle_files" + (option.fileEnding.empty() ? "" : " " + Quoted(option.fileEnding)) + "; ";
    action += "return 0";
    for (const std::string& name : option.names)
      arms += "    " + Quoted(command.name + ":" + name) + ") " + action + " ;;\n";
  }
  return arms;
}

// The option names of the commands, each once, in the help's order.
std::vector<std::string> OptionNames(const std::vector<const CommandEntry*>& commands) {
  std::vector<std::string> names;
  for (const CommandEntry* command : commands)
    for (const OptionEntry& option : command->options)
      for (const std::string& name : option.names)
        if (name.front() == '-' && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

}  // namespace

std::string BashCompletion(const std::vector<CommandEntry>& commands) {
  const std::vector<std::string> commandNames = CommandNames(commands);
  std::string script =
      "# bash completion for vortelle, made by `vortelle help --bash-completion` from its\n"
      "# command line; commands, options and the values they take, popup items included.\n\n"
      "_vortelle_words() {\n"
      "  local word\n"
      "  COMPREPLY=()\n"
      "  for word in \"$@\"; do\n"
      "    [[ ${word,,} == \"${cur,,}\"* ]] && COMPREPLY+=(\"$word\")\n"
      "  done\n"
      "}\n\n"
      "# Adds the files and folders that start with $cur; with an ending ($1),\n"
      "# only the files that have it (in any case), and every folder.\n"
      "_vortelle_files() {\n"
      "  local file\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  while IFS= read -r file; do\n"
      "    [[ -z $1 || -d $file || ${file,,} == *\"${1,,}\" ]] && COMPREPLY+=(\"$file\")\n"
      "  done < <(compgen -f -- \"$cur\")\n"
      "}\n\n"
      "_vortelle() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" command=\"\" i\n"
      "  COMPREPLY=()\n"
      "  (( COMP_CWORD > 0 )) && prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  # --name=value: bash splits at the = sign\n"
      "  if [[ $cur == = ]]; then prev=${COMP_WORDS[COMP_CWORD-1]}; cur=\"\"\n"
      "  elif [[ $prev == = ]] && (( COMP_CWORD > 1 )); then prev=${COMP_WORDS[COMP_CWORD-2]}\n"
      "  fi\n"
      "  for (( i = 1; i < COMP_CWORD; i++ )); do\n"
      "    case ${COMP_WORDS[i]} in\n"
      "      " + [&] {
        std::string alternatives;
        for (const std::string& name : commandNames) alternatives += (alternatives.empty() ? "" : "|") + name;
        return alternatives;
      }() + ") command=${COMP_WORDS[i]}; break ;;\n"
      "    esac\n"
      "  done\n"
      "  # Without a command vortelle renders: render's options apply.\n"
      "  case ${command:-render}:$prev in\n";
  for (size_t i = 1; i < commands.size(); ++i) script += ValueArms(commands[i], commandNames);
  script +=
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    case $command in\n";
  for (size_t i = 1; i < commands.size(); ++i) {
    if (commands[i].name == "render") {  // also what plain `vortelle` takes, with its own options
      script += "      ''|render) _vortelle_words " + Words(OptionNames({&commands[i], &commands.front()})) + " ;;\n";
      continue;
    }
    script += "      " + commands[i].name + ") _vortelle_words " + Words(OptionNames({&commands[i]})) + " ;;\n";
  }
  script +=
      "    esac\n"
      "  elif [[ -z $command ]]; then\n"
      "    _vortelle_words " + Words(commandNames) + "\n"
      "  elif [[ $command == help && ${COMP_WORDS[COMP_CWORD-1]} == help ]]; then\n"
      "    _vortelle_words " + Words(commandNames) + "\n"
      "  fi\n"
      "  return 0\n"
      "}\n\n"
      "complete -F _vortelle vortelle\n";
  return script;
}

}  // namespace vortelle
