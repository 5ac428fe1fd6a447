#include "cli/command_reference.h"

namespace vortelle {
namespace {

// Text as Markdown shows it literally: the help's `quoted commands` become
// code, and outside them emphasis, link and HTML characters are escaped.
std::string Plain(const std::string& text) {
  std::string out;
  bool code = false;
  for (char c : text) {
    if (c == '`') code = !code;
    else if (!code && (c == '\\' || c == '*' || c == '_' || c == '[' || c == ']' || c == '<' || c == '>' || c == '|'))
      out += '\\';
    out += c;
  }
  return out;
}

// The help's paragraphs; line breaks inside one are undone, as Markdown does.
std::string Paragraphs(const std::string& text) {
  std::string out, line;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\n') {
      if (!line.empty()) out += Plain(line) + "\n";
      else if (!out.empty() && out.substr(out.size() - 2) != "\n\n") out += "\n";
      line.clear();
    } else {
      line += text[at];
    }
  }
  return out.empty() ? out : out + (out.substr(out.size() - 2) == "\n\n" ? "" : "\n");
}

// One option as a list item; the help's own line breaks (one line per format
// under --depth) stay breaks.
std::string Option(const OptionEntry& option) {
  std::string head;
  for (const std::string& name : option.names) head += (head.empty() ? "`" : ", `") + name + "`";
  if (!option.valueName.empty()) head += " *" + Plain(option.valueName) + "*";
  std::string description;
  for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
    end = option.description.find('\n', start);
    description += (start == 0 ? "" : "<br>") + Plain(option.description.substr(start, end - start));
  }
  return "- " + head + ": " + description + "\n";
}

std::string Options(const CommandEntry& command) {
  std::string out, group;
  for (const OptionEntry& option : command.options) {
    if (option.group != group) {
      group = option.group;
      out += (out.empty() ? "" : "\n") + ("*" + Plain(group) + "*\n\n");
    }
    out += Option(option);
  }
  return out.empty() ? out : out + "\n";
}

}  // namespace

std::string CommandReference(const std::vector<CommandEntry>& commands) {
  const CommandEntry& vortelle = commands.front();
  std::string page =
      "<!-- Made by `vortelle help --reference` from vortelle's command line; edit that, not this. -->\n"
      "# The vortelle command reference\n\n"
      "Every command and option, as `vortelle help COMMAND` shows them. How to use them, with pictures and "
      "recipes: [the guide](guide.md).\n\n";
  page += "## vortelle\n\n" + Paragraphs(vortelle.description) + Paragraphs(vortelle.footer) + Options(vortelle);
  for (size_t i = 1; i < commands.size(); ++i) {
    const CommandEntry& command = commands[i];
    page += "## vortelle " + command.name + "\n\n" + Paragraphs(command.description) + Options(command);
    if (!command.footer.empty()) page += "```\n" + command.footer + (command.footer.back() == '\n' ? "" : "\n") + "```\n\n";
  }
  page.pop_back();
  return page;
}

}  // namespace vortelle
