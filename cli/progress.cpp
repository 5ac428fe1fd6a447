/*
 * Formats and draws a progress line that overwrites itself. RunShowingProgress hands the task to a
 * worker while a callback redraws the line on standard error, taking the share done from the bands
 * once their total is known and from the time estimate until then. A failure in the task is kept,
 * and rethrown to the caller after the line is wiped.
 */
#include "cli/progress.h"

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
  // Rounding before splitting makes 59.6 s read 1:00 and not 0:60. 3725 s gives 1:02:05.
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
  // done is padded to the digits of total, so the line keeps its width from "  1/100" to
  // "100/100".
  std::snprintf(text, sizeof text, "%*d/%d frames", static_cast<int>(std::to_string(total).size()), done, total);
  std::string line = text;
  if (done > 0 && elapsedSeconds > 0) {
    const double rate = done / elapsedSeconds;
    std::snprintf(text, sizeof text, "  %.3g frames/s", rate);
    line += text;
    // 12 of 100 frames in 6 s is 2 frames/s, so the other 88 need 0:44.
    line += done < total ? "  " + FormatDuration((total - done) / rate) + " left"
                         : "  " + FormatDuration(elapsedSeconds) + " in all";
  }
  return line;
}

void RunShowingProgress(const std::string& what, double estimatedSeconds, bool show, const std::function<void()>& task,
                        const std::function<std::pair<int, int>()>& bands) {
  if (!show) {
    task();
    return;
  }
  std::exception_ptr failure;
  const auto start = std::chrono::steady_clock::now();
  auto line = [&] {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string text = what + "  ";
    const auto [done, total] = bands ? bands() : std::pair<int, int>{0, 0};
    if (total > 0) {
      char counted[64];
      std::snprintf(counted, sizeof counted, "%d/%d bands  %2d%%  ", done, total, 100 * done / total);
      text += counted + FormatDuration(seconds);
      // 9 of 16 bands after 5 s: 5 * 7 / 9 is 3.9, shown as 0:04. With no band done there is
      // nothing to divide by.
      if (done > 0 && done < total) text += ", about " + FormatDuration(seconds * (total - done) / done) + " left";
      return text;
    }
    if (estimatedSeconds > 0) {
      char percent[16];
      // The estimate can be overrun, so the share stops at 99% while the task still runs; past the
      // estimate the time left is dropped too.
      std::snprintf(percent, sizeof percent, "%2d%%  ", static_cast<int>(std::min(99.0, 100 * seconds / estimatedSeconds)));
      text += percent;
    }
    text += FormatDuration(seconds);
    if (estimatedSeconds > 0 && seconds < estimatedSeconds)
      text += ", about " + FormatDuration(estimatedSeconds - seconds) + " left";
    return text;
  };
  RunOnThreads(
      1,
      [&] {
        try {
          task();
        } catch (...) {
          // An exception does not cross threads by itself, so it is carried over in failure.
          failure = std::current_exception();
        }
      },
      [&] { std::fprintf(stderr, "\r%-72s", line().c_str()); });
  // Blanks over the full 72 columns erase the last line, and the final \r lets later output start
  // at the left edge.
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
