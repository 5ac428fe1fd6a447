/*
 * Runs one export at a time on a worker thread and keeps the latest one's status for polling.
 * lock_ guards status_, which the worker updates through the observer's progress callback and once
 * more when it ends; cancellation travels the other way through the atomic cancel_. Start checks
 * the options first, so bad ones fail in the caller and not in the background.
 */
#include "studio/export_jobs.h"

#include <algorithm>
#include <exception>

#include "host_library/host_error.h"
#include "jobs/command_line.h"
#include "jobs/job_settings.h"
#include "jobs/jobs.h"
#include "studio/studio_error.h"
#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"

namespace vortelle {

void CheckExportLine(const CommandLine& line) {
  try {
    // Every check that can fail before rendering, so the page hears of it now.
    ResolveOutput(line, {}, line.command == "loop");
    if (line.command == "loop") ResolveLoop(line);
  } catch (const CliError& error) {
    throw StudioError(error.what());
  }
}

ExportJobs::~ExportJobs() {
  // The flag goes up before the join, or the destructor would wait for the whole export.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

int ExportJobs::Start(const CommandLine& line, const std::string& path,
                      std::function<void(const std::string&)> checkPath) {
  std::lock_guard<std::mutex> hold(lock_);
  if (status_.state == "running") throw StudioError("an export is running", 409);
  CheckExportLine(line);
  // Assigning to a thread that is still joinable ends the process. Joining with lock_ held cannot
  // deadlock: the worker takes the lock for the last time to set its final state.
  if (worker_.joinable()) worker_.join();  // finished: its status is already final
  cancel_ = false;
  status_ = ExportStatus{status_.id + 1, "running", 0, 0, path, ""};
  worker_ = std::thread([this, line, checkPath] {
    JobObserver observer;
    observer.checkPath = checkPath;
    observer.cancel = [this] { return cancel_.load(); };
    observer.progress = [this](int done, int total) {
      std::lock_guard<std::mutex> counting(lock_);
      // Threads finishing bands report in any order: the count never goes back.
      status_.done = total == status_.total ? std::max(status_.done, done) : done;
      status_.total = total;
    };
    std::string state = "done", error;
    try {
      if (line.command == "loop") RunLoopJob(effect_, line, &observer);
      else RunRenderJob(effect_, line, &observer);
      KeepMadeFolders();
    } catch (const RenderCanceled&) {
      state = "canceled";
    } catch (const std::exception& failure) {
      // An error thrown after a cancel request counts as the cancel's result, and its message is
      // dropped.
      state = cancel_ ? "canceled" : "failed";
      error = failure.what();
    }
    if (state != "done") RemoveMadeFolders();
    std::lock_guard<std::mutex> ending(lock_);
    if (state == "done") status_.done = status_.total;
    status_.state = state;
    status_.error = state == "failed" ? error : "";
  });
  return status_.id;
}

bool ExportJobs::Status(int id, ExportStatus& status) {
  std::lock_guard<std::mutex> hold(lock_);
  if (id != status_.id || id == 0) return false;
  status = status_;
  return true;
}

bool ExportJobs::Cancel(int id) {
  std::lock_guard<std::mutex> hold(lock_);
  if (id != status_.id || id == 0) return false;
  // Sets the flag alone: the state stays "running" until the worker ends, and becomes "done" if
  // the job completes without noticing.
  if (status_.state == "running") cancel_ = true;
  return true;
}

}  // namespace vortelle
