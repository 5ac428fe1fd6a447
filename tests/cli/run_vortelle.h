// Running a built vortelle as a user would, and a fresh folder per test.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vortelle::test {

struct RunResult {
  int status = -1;  // exit status
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string folder;             // the working folder; "" for the current one
  std::vector<std::string> env;   // "NAME=value" added to the environment
  std::string input;              // standard input
};

// Runs program with args; a program ending in ".exe" runs under Wine.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder = "");

// The Linux vortelle built with the tests.
RunResult RunVortelle(const std::vector<std::string>& args, const RunOptions& options);
RunResult RunVortelle(const std::vector<std::string>& args, const std::string& folder = "");

// A new empty folder, removed with everything in it when this goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  std::vector<std::string> Files() const;  // names, sorted

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// What a bash completion script offers (COMPREPLY, in its order, each as
// often as offered) for the words typed, the last being completed, in folder.
std::vector<std::string> Complete(const std::string& script, const std::vector<std::string>& words,
                                  const std::string& folder = "");

// The options a help lists in its option column ("  -o,--output FILE ...").
std::set<std::string> HelpOptions(const std::string& help);

// Every file and folder under folder, as paths relative to it, sorted.
std::vector<std::string> FilesUnder(const std::string& folder);

}  // namespace vortelle::test
