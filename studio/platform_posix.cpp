/*
 * Implements the studio's system calls for POSIX. A stop request is one byte in a pipe: the signal
 * handler or RequestStop writes it and WaitForStopRequest blocks reading it, so CatchStopRequests,
 * which makes the pipe, must run before either. The browser is opened by a child process that a
 * detached thread watches.
 */
#include "studio/platform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "writers/cli_error.h"

extern char** environ;

namespace vortelle {
namespace {

int StopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 1;
  const ssize_t ignored = write(StopPipe[1], &byte, 1);
  (void)ignored;
}

}  // namespace

// Later calls may overwrite errno, so ask right after the failed one, before CloseSocket.
std::string LastSocketError() { return std::strerror(errno); }

void CloseSocket(SocketHandle socket) { close(socket); }

void ClaimPortAlone(SocketHandle socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// Through a pipe, as little may be done in a signal handler.
void CatchStopRequests() {
  // The pipe comes before the handlers, which write to it as soon as a signal arrives.
  if (pipe(StopPipe) != 0) throw CliError("cannot make a pipe for Ctrl-C");
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void RequestStop() { OnStopSignal(0); }

void WaitForStopRequest() {
  char byte = 0;
  // A byte written before this call waits in the pipe, so an early stop is not lost. The handlers
  // are set without SA_RESTART, so a signal can interrupt the read; EINTR tries again.
  while (read(StopPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

void OpenBrowser(const std::string& address) {
  pid_t child = 0;
  char program[] = "xdg-open";
  std::string url = address;
  char* argv[] = {program, url.data(), nullptr};
  // xdg-open's own complaints (several lines when no browser is set up) go
  // nowhere; its failure is told in one line of ours.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "vortelle studio: cannot start xdg-open to open the browser; open %s yourself\n",
                 address.c_str());
    return;
  }
  // waitpid gets its own thread so that the caller need not wait for xdg-open, and it also reaps
  // the child. address is copied because the caller's string may be gone by then.
  std::thread([child, address] {
    int status = 0;
    if (waitpid(child, &status, 0) == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      std::fprintf(stderr, "vortelle studio: no browser could be opened (xdg-open failed); open %s yourself\n",
                   address.c_str());
  }).detach();
}

}  // namespace vortelle
