/*
 * Starts a program with posix_spawnp and feeds it through a pipe, while its error output collects
 * in a temporary file. The constructor connects both and passes the pid to NoteChildProcess; Write
 * then sends bytes, and CloseAndWait or Kill closes the pipe, reaps the child and reports 0 in
 * place of the pid. Both leave input_ at -1 and process_ at 0, so the destructor's Kill does
 * nothing after either.
 */
#include "writers/piped_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"

extern char** environ;

namespace vortelle {

PipedProcess::PipedProcess(const std::vector<std::string>& args) {
  std::FILE* errors = std::tmpfile();
  if (!errors) throw CliError(std::strerror(errno));
  errors_ = dup(fileno(errors));
  // The file lives on through the duplicated descriptor once its stream is closed.
  std::fclose(errors);
  int fds[2];
  // Close-on-exec keeps our writing end out of the program, which would otherwise hold its own
  // input open and never see it end.
  if (pipe2(fds, O_CLOEXEC) != 0) throw CliError(std::strerror(errno));
  input_ = fds[1];

  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, static_cast<int>(errors_), 2);
  // Its own process group: a Ctrl-C at the terminal reaches vortelle, which
  // ends it itself and removes what it was writing.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // With a reading end still open here, writing to a program that has ended would fill the pipe
  // and block instead of failing.
  close(fds[0]);
  // posix_spawnp returns its error number, so errno is not consulted.
  if (spawned != 0) {
    close(static_cast<int>(input_));
    close(static_cast<int>(errors_));
    if (spawned == ENOENT) throw ProgramNotFound(args[0]);
    throw CliError(std::strerror(spawned));
  }
  process_ = pid;
  NoteChildProcess(pid);
}

PipedProcess::~PipedProcess() {
  Kill();
  if (errors_ >= 0) close(static_cast<int>(errors_));
}

bool PipedProcess::Write(const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  for (size_t sent = 0; sent < size;) {
    const ssize_t wrote = write(static_cast<int>(input_), bytes + sent, size - sent);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    sent += static_cast<size_t>(wrote);
  }
  return true;
}

ProcessEnd PipedProcess::CloseAndWait() {
  if (input_ >= 0) close(static_cast<int>(input_));
  input_ = -1;
  int status = 0;
  // With no process to wait for, status stays 0 and reads as a normal exit with code 0.
  if (process_ > 0) waitpid(static_cast<pid_t>(process_), &status, 0);
  NoteChildProcess(0);
  process_ = 0;
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status)};
  return {false, WTERMSIG(status)};
}

void PipedProcess::Kill() {
  if (input_ >= 0) close(static_cast<int>(input_));
  input_ = -1;
  if (process_ > 0) {
    kill(static_cast<pid_t>(process_), SIGKILL);
    waitpid(static_cast<pid_t>(process_), nullptr, 0);
    NoteChildProcess(0);
    process_ = 0;
  }
}

std::string PipedProcess::ErrorOutput() {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // The file offset is shared with the program, so call this once it has ended: rewinding under a
  // running one would move where it writes next.
  lseek(static_cast<int>(errors_), 0, SEEK_SET);
  while ((got = read(static_cast<int>(errors_), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
  return text;
}

}  // namespace vortelle
