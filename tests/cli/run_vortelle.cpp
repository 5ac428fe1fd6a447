/*
 * Runs programs as child processes for the tests and hands back their exit status, output and
 * errors as strings. Every run, the shell completion's included, ends in the RunProgram that takes
 * RunOptions: it puts standard input, output and error in files of a temporary folder, waits for
 * the child, then reads the files back. TempFolder owns its folder on disk, so paths into it hold
 * only while the object lives.
 */
#include "tests/cli/run_vortelle.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vortelle::test {

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Paths are relative to the folder, and subfolders are listed as entries too. Sorted, because
// directory iteration has no set order.
std::vector<std::string> FilesUnder(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Complete(const std::string& script, const std::vector<std::string>& words,
                                  const std::string& folder) {
  std::string array;
  // Single quotes keep spaces, `$` and empty words literal in bash, so a word must not itself hold
  // a single quote.
  for (const std::string& word : words) array += " '" + word + "'";
  // The last word is the one being completed, so `words` needs at least one entry, "" for a word
  // not yet begun.
  const RunResult run = RunProgram("/bin/bash", {"-c", "source '" + script + "' && COMP_WORDS=(" + array +
                                                           ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                                                           " && _vortelle && printf '%s\\n' \"${COMPREPLY[@]}\""},
                                   folder);
  if (run.status != 0) throw std::runtime_error("the completion failed: " + run.err);
  std::vector<std::string> offered;
  std::istringstream in(run.out);
  // With nothing offered, printf still prints one blank line, which is dropped here.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offered.push_back(line);
  return offered;
}

std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> options;
  const std::regex name("(^|,)(--?[a-z][a-z0-9-]*)");
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    // The names end at the first space: "  -o,--output FILE" gives "-o,--output", and from that -o
    // and --output. Without a space, the rest of the line is taken.
    const std::string column = line.substr(2, line.find(' ', 2) - 2);
    for (std::sregex_iterator it(column.begin(), column.end(), name), end; it != end; ++it) options.insert((*it)[2]);
  }
  return options;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  return RunProgram(program, args, RunOptions{folder, {}, ""});
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  const std::string& folder = options.folder;
  const TempFolder capture;
  const std::string outPath = capture.Path("out"), errPath = capture.Path("err"), inPath = capture.Path("in");
  WriteFile(inPath, options.input);
  std::vector<std::string> command;
  if (program.size() > 4 && program.substr(program.size() - 4) == ".exe") command.push_back(VORTELLE_WINE);
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `command`, which must not change from here until the spawn.
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files rather than pipes: a child that writes a lot cannot block on a full pipe while the
  // parent waits.
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order added, and before the program starts, so a relative program path
  // is looked up from `folder`.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> environment = options.env;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);  // the first of a name wins
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + command[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child killed by a signal gets 128 plus its number, as in a shell: SIGSEGV, 11, gives 139.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

RunResult RunVortelle(const std::vector<std::string>& args, const std::string& folder) {
  return RunProgram(VORTELLE_CLI, args, folder);
}

RunResult RunVortelle(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(VORTELLE_CLI, args, options);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vortelle-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the name of the folder made.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure there instead of throwing, which in a destructor
  // would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vortelle::test
