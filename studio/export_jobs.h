// The studio's exports: whole vortelle command lines (render or loop), run
// one at a time in the background by the same code as the command line,
// with progress to poll and a way to cancel.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_line.h"
#include "host_library/effect_host.h"

namespace vortelle {

struct ExportStatus {
  int id = 0;
  std::string state;  // "running", "done", "failed" or "canceled"
  int done = 0;       // bands of an image, frames of a loop
  int total = 0;
  std::string path;
  std::string error;  // when failed
};

// The command line of an export (args[0] is the program) parsed and checked
// as `vortelle` checks it before rendering; throws StudioError (400) with its
// message.
CommandLine CheckedExportLine(const LoadedEffect& effect, const std::vector<std::string>& args);

class ExportJobs {
 public:
  explicit ExportJobs(const LoadedEffect& effect) : effect_(effect) {}
  ~ExportJobs();  // cancels a running export and waits for it

  // Checks the command line (args[0] is the program) and starts it; returns
  // the export's id. Throws StudioError: 400 with the command line's message,
  // 409 while another export runs. checkPath sees each frame file's path
  // before it is written, and throws to fail the export.
  int Start(const std::vector<std::string>& args, const std::string& path,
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
