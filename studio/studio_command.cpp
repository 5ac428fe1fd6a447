#include "studio/studio_command.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "jobs/job_settings.h"
#include "studio/platform.h"
#include "studio/studio_error.h"
#include "studio/studio_server.h"
#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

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
                 settings.address.c_str(), Utf8Path(settings.folder).c_str());
  CatchStopRequests();  // before the address is out: a user may press Ctrl-C at once
  const std::string address = Address(settings.address, port);
  std::printf("vortelle studio: %s  (Ctrl-C stops it)\n", address.c_str());
  std::printf("exports go to %s\n", Utf8Path(settings.folder).c_str());
  std::fflush(stdout);

  std::atomic<bool> ended{false};
  std::thread serving([&] {
    server.Serve();
    ended = true;
    RequestStop();  // wakes the wait below when serving ended on its own
  });
  // A stop asked for before the server runs would be lost: a Ctrl-C that
  // comes early waits until then.
  while (!server.IsServing() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (line.open) OpenBrowser(address);
  WaitForStopRequest();
  InstallInterruptCleanup();  // a second Ctrl-C ends vortelle at once
  server.Stop();
  serving.join();
  std::fprintf(stderr, "vortelle studio: stopped\n");
  return 0;
}

}  // namespace vortelle
