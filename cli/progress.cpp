#include "cli/progress.h"

#include <cmath>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vortelle {
namespace {

std::string FormatDuration(double seconds) {
  const long total = std::lround(seconds);
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

std::string FormatProgress(int done, int total, double elapsedSeconds, const char* unit) {
  char text[128];
  std::snprintf(text, sizeof text, "%*d/%d %s", static_cast<int>(std::to_string(total).size()), done, total, unit);
  std::string line = text;
  if (done > 0 && elapsedSeconds > 0) {
    const double rate = done / elapsedSeconds;
    std::snprintf(text, sizeof text, "  %.3g %s/s", rate, unit);
    line += text;
    line += done < total ? "  " + FormatDuration((total - done) / rate) + " left"
                         : "  " + FormatDuration(elapsedSeconds) + " in all";
  }
  return line;
}

bool ErrorIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace vortelle
