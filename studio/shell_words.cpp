/*
 * Quotes each argument as one word, then splits those of the form --name=value at their first "=".
 * An empty value keeps the argument whole: "--x=" stays one word.
 */
#include "studio/shell_words.h"

namespace vortelle {

std::string CommandText(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) {
    std::string words = ShellQuoted(arg);
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos && equals + 1 < arg.size() && arg[equals + 1] != '-') {
      std::string name = arg.substr(0, equals);
      if (name == "--output") name = "-o";
      words = name + " " + ShellQuoted(arg.substr(equals + 1));
    }
    text += (text.empty() ? "" : " ") + words;
  }
  return text;
}

}  // namespace vortelle
