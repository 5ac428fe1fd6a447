#include "studio/studio_command.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "cli/cli_error.h"
#include "cli/interrupt_cleanup.h"
#include "cli/job_settings.h"
#include "cli/number_text.h"
#include "cli/shown_text.h"
#include "studio/studio_error.h"
#include "studio/studio_server.h"

extern char** environ;

namespace vortelle {
namespace {

int StopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 1;
  const ssize_t ignored = write(StopPipe[1], &byte, 1);
  (void)ignored;
}

// Ctrl-C, SIGTERM and SIGHUP stop the server (through a pipe, as little may
// be done in a signal handler) instead of ending the process at once.
void CatchStopSignals() {
  if (pipe(StopPipe) != 0) throw CliError("cannot make a pipe for Ctrl-C");
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int ParsePort(const CommandLine& line) {
  if (!line.port) return kStudioPort;
  // Spaces around it mean nothing, as around every number.
  const std::optional<long long> port = ReadWholeNumber(*line.port);
  if (!port || *port < 0 || *port > 65535 || TrimSpaces(*line.port)[0] == '-')
    throw UsageError("--port " + Quoted(*line.port) + " is not a port number from 0 to 65535");
  return static_cast<int>(*port);
}

bool IsLoopback(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return address == "::1";
}

std::string ParseListen(const CommandLine& line) {
  if (!line.listen) return "127.0.0.1";
  unsigned char bytes[16];
  if (inet_pton(AF_INET, line.listen->c_str(), bytes) != 1 && inet_pton(AF_INET6, line.listen->c_str(), bytes) != 1)
    throw UsageError("--listen " + Quoted(*line.listen) + " is not an IP address (such as 127.0.0.1 or 0.0.0.0)");
  return *line.listen;
}

// Where a browser on this machine reaches the studio.
std::string Address(const std::string& listen, int port) {
  std::string host = listen;
  if (listen == "0.0.0.0" || listen == "::") host = "127.0.0.1";
  else if (listen.find(':') != std::string::npos) host = "[" + listen + "]";
  return "http://" + host + ":" + std::to_string(port) + "/";
}

// xdg-open's own complaints (several lines when no browser is set up) go
// nowhere; its failure is told in one line of ours.
void OpenBrowser(const std::string& address) {
  pid_t child = 0;
  char program[] = "xdg-open";
  std::string url = address;
  char* argv[] = {program, url.data(), nullptr};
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
  std::thread([child, address] {
    int status = 0;
    if (waitpid(child, &status, 0) == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      std::fprintf(stderr, "vortelle studio: no browser could be opened (xdg-open failed); open %s yourself\n",
                   address.c_str());
  }).detach();
}

}  // namespace

int RunStudio(LoadedEffect& effect, const CommandLine& line) {
  StudioSettings settings;
  settings.port = ParsePort(line);
  settings.address = ParseListen(line);
  settings.wide = !IsLoopback(settings.address);
  settings.frame = ResolveFrame(line, {});
  settings.folder = std::filesystem::current_path();

  StudioServer server(effect, settings);
  int port = 0;
  try {
    port = server.Listen();
  } catch (const StudioError& error) {
    throw CliError(error.what());
  }
  if (settings.wide)
    std::fprintf(stderr,
                 "vortelle studio: warning: listening on %s, so other machines can use the studio and write files "
                 "in %s\n",
                 settings.address.c_str(), settings.folder.string().c_str());
  CatchStopSignals();  // before the address is out: a user may press Ctrl-C at once
  const std::string address = Address(settings.address, port);
  std::printf("vortelle studio: %s  (Ctrl-C stops it)\n", address.c_str());
  std::printf("exports go to %s\n", settings.folder.string().c_str());
  std::fflush(stdout);

  std::atomic<bool> ended{false};
  std::thread serving([&] {
    server.Serve();
    ended = true;
    OnStopSignal(0);  // wakes the wait below when serving ended on its own
  });
  // A stop asked for before the server runs would be lost: a Ctrl-C that
  // comes early waits in the pipe until then.
  while (!server.IsServing() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (line.open) OpenBrowser(address);
  char byte = 0;
  while (read(StopPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
  InstallInterruptCleanup();  // a second Ctrl-C ends vortelle at once
  server.Stop();
  serving.join();
  std::fprintf(stderr, "vortelle studio: stopped\n");
  return 0;
}

}  // namespace vortelle
