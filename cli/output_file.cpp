/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target,
 * so a failed write leaves the old file as it was. WriteAtomically and CheckWritable share
 * CreateTemporaryBeside, so the check tries the same file creation that a later write begins with.
 */
#include "cli/output_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>

#include "host_library/host_error.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace vortelle {
namespace {

namespace fs = std::filesystem;

long ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

// Creates a new, empty file beside path that no other writer has: a hidden
// name made unique by process and counter, created exclusively.
std::string CreateTemporaryBeside(const std::string& path) {
  // Shared by all threads of the process, so two writers to one path get different names.
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  const fs::path folder = target.parent_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For a.png in process 42 the first name is ".a.png.tmp-42-0".
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(ProcessId()) + "-" +
                             std::to_string(counter++);
    const std::string temporary = (folder / name).string();
#ifdef _WIN32
    const int fd = _open(temporary.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    const int fd = open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
    if (fd >= 0) {
#ifdef _WIN32
      _close(fd);
#else
      close(fd);
#endif
      return temporary;
    }
    // Only a name already taken is worth another try with the next number; other errors would
    // repeat.
    if (errno != EEXIST) throw HostError("cannot write " + path + ": " + std::strerror(errno));
  }
  throw HostError("cannot write " + path + ": no free temporary name");
}

}  // namespace

void WriteAtomically(const std::string& path, const std::function<void(const std::string&)>& write) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) throw HostError("cannot write " + path + ": it is a folder");
  const std::string temporary = CreateTemporaryBeside(path);
  try {
    // The callback gets the path of an existing empty file, so it must be willing to overwrite it.
    write(temporary);
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) throw HostError("cannot write " + path + ": " + error.message());
  } catch (...) {
    // Reached from a failed write or rename alike; the error code overload keeps a failed removal
    // from replacing the original exception.
    fs::remove(temporary, ignored);
    throw;
  }
}

void CheckWritable(const std::string& path) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) throw HostError("cannot write " + path + ": it is a folder");
  fs::remove(CreateTemporaryBeside(path), ignored);
}

}  // namespace vortelle
