// The manual page, vortelle(1), as man reads it: minus signs escaped (a bare
// `-` is a hyphen, which man may break lines at and which does not copy as
// the option's minus), every option with its value as the help shows it, and
// the version --version says.
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {
namespace {

std::string Page() {
  const RunResult run = RunVortelle({"help", "--man"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out;
}

std::string Minus(const std::string& text) {
  std::string escaped;
  for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
  return escaped;
}

// Names as the page sets them in bold: "-o,--output" → \fB\-o\fR, \fB\-\-output\fR.
std::string BoldNames(const std::string& names) {
  std::string out, name;
  std::istringstream parts(names);
  while (std::getline(parts, name, ',')) out += (out.empty() ? "" : ", ") + ("\\fB" + Minus(name) + "\\fR");
  return out;
}

TEST(ManualPage, EveryMinusSignIsEscaped) {
  std::istringstream lines(Page());
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".\\\"", 0) == 0) continue;  // a comment
    for (size_t at = line.find('-'); at != std::string::npos; at = line.find('-', at + 1)) {
      EXPECT_TRUE(at > 0 && line[at - 1] == '\\') << "a bare - in: " << line;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(ManualPage, ListsEachOptionWithItsValueAsTheHelpDoes) {
  const std::string page = Page();
  std::vector<std::string> commands;
  const std::regex heading(R"re(^\.SS "vortelle ([a-z]+)"$)re");
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);)
    if (std::smatch match; std::regex_match(line, match, heading)) commands.push_back(match[1]);
  ASSERT_GE(commands.size(), 3u);
  // "  --width PIXELS     Frame width…" in the help.
  const std::regex helpLine(R"(^  (-[-a-z,]+) ([^ ]+)  )");
  int checked = 0;
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const RunResult help = RunVortelle({"help", command});
    std::istringstream helpLines(help.out);
    for (std::string line; std::getline(helpLines, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, helpLine)) continue;
      const std::string head = BoldNames(match[1]) + " \\fI" + Minus(match[2]) + "\\fR\n";
      EXPECT_NE(page.find(".TP\n" + head), std::string::npos) << "no " << head << "for: " << line;
      ++checked;
    }
  }
  EXPECT_GT(checked, 20);
  // The plug-in's file, and a value with a comma, as a reader looks them up.
  for (const char* head : {"\\fB\\-\\-plugin\\fR \\fIFILE\\fR\n", "\\fB\\-\\-offset\\fR \\fIX,Y\\fR\n"})
    EXPECT_NE(page.find(head), std::string::npos) << head;
}

TEST(ManualPage, NamesTheVersionThatVersionShows) {
  const RunResult version = RunVortelle({"--version"});
  ASSERT_EQ(version.status, 0) << version.err;
  const std::string first = version.out.substr(0, version.out.find('\n'));  // "vortelle 1.0.0"
  ASSERT_TRUE(std::regex_match(first, std::regex(R"(vortelle [0-9]+\.[0-9]+\.[0-9]+)"))) << first;
  EXPECT_NE(Page().find("\n.TH VORTELLE 1 \"\" \"" + first + "\" \"User Commands\"\n"), std::string::npos);
}

}  // namespace
}  // namespace vortelle::test
