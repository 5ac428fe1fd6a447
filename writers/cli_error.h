// The command's own error type: a one-line message about what the user asked
// for (an option, a value, a file), and the exit status it ends with. Errors
// of the host library below (HostError) are reported the same way.
#pragma once

#include <stdexcept>
#include <string>

namespace vortelle {

// Exit statuses: 0 done, 1 failed, 2 the command line was not understood.
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message, int status = kExitFailed)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// An option or value that is not understood or not allowed: exit status 2.
inline CliError UsageError(const std::string& message) { return CliError(message, kExitUsage); }

}  // namespace vortelle
