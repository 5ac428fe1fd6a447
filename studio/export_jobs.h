// The studio's exports: the options of a whole vortelle command line (render
// or loop), run one at a time in the background by the same code as the command line,
// with progress to poll and a way to cancel.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host_library/effect_host.h"
#include "jobs/command_line.h"

namespace vortelle {

struct ExportStatus {
  int id = 0;
  std::string state;  // "running", "done", "failed" or "canceled"
  int done = 0;       // bands of an image, frames of a loop
  int total = 0;
  std::string path;
  std::string error;  // when failed
};

// Checks the options of an export as `vortelle` checks them before
// rendering; throws StudioError (400) with its message.
void CheckExportLine(const CommandLine& line);

class ExportJobs {
 public:
  explicit ExportJobs(const LoadedEffect& effect) : effect_(effect) {}
  ~ExportJobs();  // cancels a running export and waits for it

  // Checks the options (line.command is "render" or "loop") and starts them; returns
  // the export's id. Throws StudioError: 400 with the command line's message,
  // 409 while another export runs. checkPath sees each frame file's path
  // before it is written, and throws to fail the export.
  int Start(const CommandLine& line, const std::string& path,
            std::function<void(const std::string&)> checkPath = nullptr);

  // The export's status; false for an id that is not the latest.
  bool Status(int id, ExportStatus& status);
  bool Cancel(int id);

 private:
  const LoadedEffect& effect_;
  std::mutex lock_;
  ExportStatus status_;
  std::atomic<bool> cancel_{false};
  std::thread worker_;
};

}  // namespace vortelle
