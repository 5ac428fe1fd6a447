/*
 * Produces the manual page's roff source from the command entries. ManualPage treats the first
 * entry as the program itself and the rest as its commands, and joins fixed sections with the
 * output of Options, Paragraphs and Verbatim. Text from the entries goes through Roff exactly
 * once, before markup is put around it, because Roff would escape the markup's own backslashes
 * too.
 */
#include "cli/manual_page.h"

#include "cli/plugin_search.h"
#include "effect/effect_description.h"
#include "host_library/plugin_module.h"

namespace vortelle {
namespace {

// Text as roff reads it: backslashes and minus signs escaped, and a line that
// would start with a control character made plain.
std::string Roff(const std::string& text) {
  // The start of the text counts as a line start, so ".a-b" becomes "\&.a\-b". Where the result
  // lands in mid-line the added "\&" does no harm, as it prints nothing.
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
    lineStart = c == '\n';
  }
  return out;
}

// Lines of preformatted text (examples), as the help prints them.
std::string Verbatim(const std::string& text) {
  // The .nf request turns line filling off for the example and .fi turns it on again for what
  // follows.
  return ".PP\n.nf\n" + Roff(text) + "\n.fi\n";
}

// Filled paragraphs: the help's line breaks inside a paragraph are undone.
std::string Paragraphs(const std::string& text) {
  // Only an empty line starts a new paragraph: "a\nb\n\nc" gives .PP, a, b, .PP, c, and roff fills
  // a and b together.
  std::string out = ".PP\n", line;
  // Runs one step past the end so that a last line without a newline is still written.
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == '\n') {
      if (line.empty()) {
        // Several empty lines in a row, or one at the very start, add no second .PP.
        if (out.size() < 4 || out.substr(out.size() - 4) != ".PP\n") out += ".PP\n";
      } else {
        out += Roff(line) + "\n";
      }
      line.clear();
    } else {
      line += text[at];
    }
  }
  return out;
}

// The help's own line breaks (one line per format under --depth) stay breaks.
std::string Option(const OptionEntry& option) {
  std::string head;
  for (const std::string& name : option.names) head += (head.empty() ? "" : ", ") + ("\\fB" + Roff(name) + "\\fR");
  if (!option.valueName.empty()) head += " \\fI" + Roff(option.valueName) + "\\fR";
  std::string description;
  // When no newline is left, end is npos: substr then takes the rest of the text and the loop
  // stops, so an empty description still makes one pass.
  for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
    end = option.description.find('\n', start);
    description += (start == 0 ? "" : "\n.br\n") + Roff(option.description.substr(start, end - start));
  }
  // The closing full stop is added here, so descriptions are given without one.
  return ".TP\n" + head + "\n" + description + ".\n";
}

std::string Options(const CommandEntry& command) {
  std::string out, group;
  for (const OptionEntry& option : command.options) {
    // A heading is written whenever the group changes, so options of one group must be adjacent or
    // its heading repeats. Options at the start with an empty group get none.
    if (option.group != group) {
      group = option.group;
      out += ".PP\n\\fI" + Roff(group) + "\\fR\n";
    }
    out += Option(option);
  }
  return out;
}

}  // namespace

std::string ManualPage(const std::vector<CommandEntry>& commands) {
  // The list must not be empty, and its first entry must be the program itself.
  const CommandEntry& vortelle = commands.front();
  std::string page = ".\\\" Made by `vortelle help --man` from vortelle's command line; edit that, not this.\n";
  page += ".TH VORTELLE 1 \"\" \"vortelle " + Roff(kVersionText) + "\" \"User Commands\"\n";
  page += ".SH NAME\nvortelle \\- render " + Roff(kEffectName) +
          "'s fluid maps to images and looping videos without a host\n";
  page += ".SH SYNOPSIS\n.B vortelle\n[\\fIOPTION\\fR]...\n.br\n.B vortelle\n\\fICOMMAND\\fR [\\fIOPTION\\fR]...\n";
  page += ".SH DESCRIPTION\n" + Paragraphs(vortelle.description) + Paragraphs(vortelle.footer);
  page += Options(vortelle);
  page += ".SH COMMANDS\n";
  for (size_t i = 1; i < commands.size(); ++i) {
    const CommandEntry& command = commands[i];
    page += ".SS \"vortelle " + Roff(command.name) + "\"\n" + Paragraphs(command.description);
    page += Options(command);
    // A command's footer keeps its line breaks, unlike the program's own footer, which is filled
    // as paragraphs above.
    if (!command.footer.empty()) page += Verbatim(command.footer);
  }
  page += ".SH ENVIRONMENT\n";
  page += ".TP\n.B VORTELLE_PLUGIN\nThe plug\\-in binary to drive when \\fB\\-\\-plugin\\fR names none.\n";
  page += ".TP\n.B VORTELLE_FFMPEG\nThe ffmpeg program that makes videos (default: ffmpeg on the PATH).\n";
  page += ".SH FILES\n.TP\n.I " + Roff(DefaultPluginFileName()) + "\n" +
          Roff("The plug-in, looked for " + DescribePluginSearch()) +
          " (the package installs it as \\fI/usr/lib/vortelle/" + Roff(DefaultPluginFileName()) + "\\fR).\n";
  page += ".TP\n.I /usr/share/vortelle/presets/\nThe looks that ship, read by \\fB\\-\\-preset\\fR "
          "\\fINAME\\fR and the studio's Looks menu (a \\fIpresets\\fR folder beside vortelle comes first).\n";
  page += ".SH \"EXIT STATUS\"\n0 done, 1 failed (a one\\-line message on standard error), 2 the command line was "
          "not understood.\n";
  page += ".SH \"SEE ALSO\"\n.BR ffmpeg (1);\nthe user guide, \\fI/usr/share/doc/vortelle/guide.html\\fR.\n";
  return page;
}

}  // namespace vortelle
