#include "jobs/frame_claims.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"
#include "writers/utf8_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vortelle {
namespace {

enum class Created { kYes, kExists };

// Atomic: of processes creating one path at once, exactly one gets kYes,
// on a local disk and on NFS (v3 and later) alike.
Created CreateEmptyExclusively(const std::string& path) {
#ifdef _WIN32
  const HANDLE file = CreateFileW(FsPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return Created::kYes;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Created::kExists;
  throw CliError("cannot claim " + path + ": " + std::system_category().message(static_cast<int>(error)));
#else
  const int fd = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return Created::kYes;
  }
  if (errno == EEXIST) return Created::kExists;
  throw CliError("cannot claim " + path + ": " + std::strerror(errno));
#endif
}

}  // namespace

bool FrameFileComplete(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(FsPath(path), error);
  return !error && size > 0;
}

bool FrameClaims::Claim(int frame, const std::string& path) {
  // Noted only once it is ours: noted before, a signal could remove the
  // file of another process that had it first.
  int slot = -1;
  {
    const MakingNotedPath making;
    if (CreateEmptyExclusively(path) == Created::kExists) return false;
    slot = NoteTemporaryFile(path);
  }
  std::lock_guard<Mutex> hold(lock_);
  held_[frame] = {path, slot};
  return true;
}

void FrameClaims::Finishing(int frame) {
  std::lock_guard<Mutex> hold(lock_);
  const auto at = held_.find(frame);
  if (at == held_.end()) return;
  Forget(at->second.slot);
  at->second.slot = -1;
}

void FrameClaims::Finished(int frame) {
  std::lock_guard<Mutex> hold(lock_);
  held_.erase(frame);
}

void FrameClaims::RemoveUnfinished() {
  std::lock_guard<Mutex> hold(lock_);
  for (const auto& [frame, claim] : held_) {
    std::error_code ignored;
    // Its file may have been renamed over it meanwhile only after Finishing;
    // until then, an empty claim.
    if (claim.slot >= 0 || !FrameFileComplete(claim.path)) std::filesystem::remove(FsPath(claim.path), ignored);
    Forget(claim.slot);
  }
  held_.clear();
}

}  // namespace vortelle
