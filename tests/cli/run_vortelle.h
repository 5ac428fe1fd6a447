// Running a built vortelle as a user would, and a fresh folder per test.
#pragma once

#include <string>
#include <vector>

namespace vortelle::test {

struct RunResult {
  int status = -1;  // exit status
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs program with args in folder (or the current one); a program ending in
// ".exe" runs under Wine.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder = "");

// The Linux vortelle built with the tests.
RunResult RunVortelle(const std::vector<std::string>& args, const std::string& folder = "");

// A new empty folder, removed with everything in it when this goes away.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Files() const;  // names, sorted

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace vortelle::test
