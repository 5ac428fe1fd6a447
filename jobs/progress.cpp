/*
 * Builds progress text and keeps it on one terminal line while a task runs on a worker thread.
 * RunShowingProgress calls JobProgress::Line at intervals, which asks the stage for its bands and
 * lets Advance turn them, or the clock, into a share of the job. One JobProgress must serve all
 * stages of a job, as it holds the start time and the highest share shown.
 */
#include "jobs/progress.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <exception>

#include "host_library/threads.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vortelle {
namespace {

std::string FormatDuration(double seconds) {
  // Rounded before splitting, so 59.6 seconds gives "1:00" and never "0:60".
  const long total = std::lround(seconds);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

std::string FormatProgress(int done, int total, double elapsedSeconds) {
  char text[128];
  // The count is padded to the width of the total, so the line does not shift as it grows.
  std::snprintf(text, sizeof text, "%*d/%d frames", static_cast<int>(std::to_string(total).size()), done, total);
  std::string line = text;
  // Guards both divisions: no rate exists before a frame is done.
  if (done > 0 && elapsedSeconds > 0) {
    const double rate = done / elapsedSeconds;
    std::snprintf(text, sizeof text, "  %.3g frames/s", rate);
    line += text;
    line += done < total ? "  " + FormatDuration((total - done) / rate) + " left"
                         : "  " + FormatDuration(elapsedSeconds) + " in all";
  }
  return line;
}

JobProgress::JobProgress() : start_(std::chrono::steady_clock::now()) {}

double JobProgress::Advance(const ProgressStage& stage, double stageSeconds, int done, int total) {
  // An estimate is only that: the stage never reaches its end by the clock.
  constexpr double kEstimatedAtMost = 0.95;
  constexpr double kBeforeTheEnd = 0.99;
  double within = 0;
  if (total > 0) within = std::clamp(static_cast<double>(done) / total, 0.0, 1.0);
  else if (stage.estimatedSeconds > 0) within = std::min(kEstimatedAtMost, stageSeconds / stage.estimatedSeconds);
  // A stage covering 0.5 to 1 that is half done gives 0.75; a lower result than before keeps the
  // old share.
  shown_ = std::min(kBeforeTheEnd, std::max(shown_, stage.from + (stage.to - stage.from) * within));
  return shown_;
}

std::string JobProgress::Line(const ProgressStage& stage, double stageSeconds) {
  // Called while the task is running, so bands must tolerate being read during the work.
  const auto [done, total] = stage.bands ? stage.bands() : std::pair<int, int>{0, 0};
  const double share = Advance(stage, stageSeconds, done, total);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::string text = stage.what + "  ";
  char counted[64];
  if (total > 0) {
    std::snprintf(counted, sizeof counted, "%d/%d bands  ", done, total);
    text += counted;
  }
  std::snprintf(counted, sizeof counted, "%2d%%  ", static_cast<int>(100 * share));
  text += counted + FormatDuration(seconds);
  // At a share of 0.25 after 10 seconds, 30 are left. Tiny shares are skipped, as dividing by them
  // gives wild estimates.
  if (share > 0.01) text += ", about " + FormatDuration(seconds * (1 - share) / share) + " left";
  return text;
}

void RunShowingProgress(const ProgressStage& stage, JobProgress& job, bool show, const std::function<void()>& task) {
  if (!show) {
    task();
    return;
  }
  std::exception_ptr failure;
  const auto start = std::chrono::steady_clock::now();
  RunOnThreads(
      1,
      [&] {
        try {
          task();
        } catch (...) {
          // An exception leaving a thread would end the program, so it is carried over and
          // rethrown after the line is cleared.
          failure = std::current_exception();
        }
      },
      [&] {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Padding to 72 columns wipes the rest of a longer earlier line.
        std::fprintf(stderr, "\r%-72s", job.Line(stage, seconds).c_str());
      });
  std::fprintf(stderr, "\r%-72s\r", "");
  if (failure) std::rethrow_exception(failure);
}

bool ErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace vortelle
