// A program vortelle feeds through its standard input (ffmpeg, for videos):
// its standard output goes nowhere and its standard error into an unnamed
// file, kept for the message when it fails. It does not get the terminal's
// Ctrl-C (its own process group on Linux, process group on Windows): vortelle
// ends it itself and removes what it was writing. One implementation per
// system: piped_process_posix.cpp, piped_process_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vortelle {

// The program to start was not found (on the PATH, or at the path given).
struct ProgramNotFound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ProcessEnd {
  bool exited = true;  // false: ended by a signal
  int code = 0;        // its exit status, or the signal
};

class PipedProcess {
 public:
  // Starts args[0] with args; throws ProgramNotFound, or CliError with the
  // system's reason when it cannot be started.
  explicit PipedProcess(const std::vector<std::string>& args);
  // Ends it at once if it still runs.
  ~PipedProcess();
  PipedProcess(const PipedProcess&) = delete;
  PipedProcess& operator=(const PipedProcess&) = delete;

  // Writes all of data to its standard input; false when it has gone.
  bool Write(const void* data, size_t size);
  // Closes its standard input and waits for it to end.
  ProcessEnd CloseAndWait();
  // Ends it at once and waits for it.
  void Kill();
  // What it has written to its standard error.
  std::string ErrorOutput();

 private:
  intptr_t process_ = 0;  // a pid, or a process handle
  intptr_t input_ = -1;   // our end of its standard input
  intptr_t errors_ = -1;  // its standard error's file
};

}  // namespace vortelle
