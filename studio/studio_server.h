// The studio's HTTP server: the page, and the API it drives the plug-in
// through (described in studio/API.md). Requests are served on the library's own threads;
// renders run on the effect's thread pool, at most kConcurrentRenders at a
// time, newest first within a lane.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_library/effect_host.h"
#include "jobs/frame_fit.h"
#include "jobs/preset_library.h"

namespace vortelle {

struct StudioSettings {
  std::string address = "127.0.0.1";  // to listen on
  int port = 0;                        // 0: any free port
  bool wide = false;                   // address reaches beyond this machine
  FrameShape frame;                    // the page's starting frame
  std::filesystem::path folder;        // exports are written only in here
  std::vector<std::string> looks = ShippedPresetFolders();  // where the looks that ship are found
};

// Limits that keep any page from exhausting the machine.
inline constexpr int kPreviewSide = 4096;
inline constexpr long long kPreviewPixels = 8LL * 1024 * 1024;
inline constexpr size_t kBodyLimit = 64 * 1024;
inline constexpr int kLoopFramesLimit = 3600;
inline constexpr int kConcurrentRenders = 2;

class StudioServer {
 public:
  StudioServer(const LoadedEffect& effect, StudioSettings settings);
  ~StudioServer();

  // Starts listening; returns the port. Throws StudioError with a one-line
  // reason when the address or port cannot be had.
  int Listen();
  // Serves until Stop (from any thread). A Stop before the server runs is
  // lost, so a caller that may stop early waits for IsServing first.
  void Serve();
  bool IsServing() const;
  void Stop();

  const std::string& token() const;

  struct State;  // the server's own, in studio_server.cpp

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vortelle
