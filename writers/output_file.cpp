#include "writers/output_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <fcntl.h>

#include "writers/cli_error.h"
#include "writers/interrupt_cleanup.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <climits>
#include <signal.h>
#include <unistd.h>
#endif

namespace vortelle {
namespace {

namespace fs = std::filesystem;

int OpenExclusive(const std::string& path) {
#ifdef _WIN32
  return _wopen(FsPath(path).c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
#endif
}

void CloseDescriptor(int fd) {
#ifdef _WIN32
  _close(fd);
#else
  close(fd);
#endif
}

// A new, empty file beside path that no other writer has: a hidden name made
// unique by process and counter, created exclusively and noted for removal
// before it exists. Returns its descriptor; name and slot are set.
int CreateTemporaryBeside(const std::string& path, std::string& name, int& slot) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryNameBeside(path, ".tmp-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
    int fd = -1;
    int error = 0;
    {
      const MakingNotedPath making;
      slot = NoteTemporaryFile(name);
      fd = OpenExclusive(name);
      error = errno;
    }
    if (fd >= 0) return fd;
    Forget(slot);
    if (error != EEXIST) throw CliError(CannotWrite(path) + std::strerror(error));
  }
  throw CliError(CannotWrite(path) + "no free temporary name");
}

// A process that may still be writing its temporary file. A pid taken over by
// another process reads as alive: its file stays, on the safe side.
bool ProcessAlive(long pid) {
#ifdef _WIN32
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
#else
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

// Our temporary files in folder whose process has gone.
void RemoveDeadTemporaryFiles(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, error), end; !error && entry != end;
       entry.increment(error)) {
    long pid = 0;
    if (!IsTemporaryName(Utf8Path(entry->path().filename()), pid) || !entry->is_regular_file(error)) continue;
    if (pid != ProcessId() && !ProcessAlive(pid)) fs::remove(entry->path(), error);
    error.clear();
  }
}

// Makes the missing folders of path, outermost first, each noted for removal;
// returns the notes.
std::vector<int> MakeMissingFolders(const std::string& path) {
  CheckPathLength(path);
  const fs::path folder = FsPath(path).parent_path();
  std::vector<fs::path> missing;
  std::vector<int> notes;
  std::error_code error;
  for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
    missing.push_back(at);
    if (at == at.parent_path()) break;
  }
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    const std::string name = Utf8Path(*at);
    int slot = -1;
    bool made = false;
    {
      const MakingNotedPath making;
      slot = NoteMadeFolder(name);
      // A folder that could not be removed after a failure is not made.
      if (slot >= 0) made = fs::create_directory(*at, error);
    }
    if (slot < 0) throw CliError(CannotWrite(path) + "it needs more new folders than vortelle makes for one job");
    if (made) {
      notes.push_back(slot);
      continue;
    }
    Forget(slot);  // made meanwhile by another, or not made at all
    if (error) throw CliError(CannotWrite(path) + "cannot make the folder " + Quoted(name) + ": " + error.message());
  }
  if (!folder.empty() && !fs::is_directory(folder, error))
    throw CliError(CannotWrite(path) + Quoted(Utf8Path(folder)) + " is not a folder");
  return notes;
}

void RefuseFolder(const std::string& path) {
  std::error_code ignored;
  if (fs::is_directory(FsPath(path), ignored)) throw CliError(CannotWrite(path) + "it is a folder");
}

}  // namespace

std::string CannotWrite(const std::string& path) { return "cannot write " + Quoted(path) + ": "; }

void CheckPathLength(const std::string& path) {
#ifdef PATH_MAX
  // The system takes no longer path; refused before any folder of it is made.
  if (path.size() >= PATH_MAX)
    throw CliError(CannotWrite(path) + "the path is longer than " + std::to_string(PATH_MAX - 1) + " bytes");
#else
  (void)path;
#endif
}

std::string TemporaryNameBeside(const std::string& path, const std::string& suffix) {
  const fs::path target = FsPath(path);
  const std::string folder = Utf8Path(target.parent_path());
  std::string name = Utf8Path(target.filename());
  // "." + name + suffix within the longest file name: a long name is cut
  // (never inside a UTF-8 character); the suffix keeps the name ours.
  const size_t room = kLongestFileName - 1 - suffix.size();
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return (folder.empty() ? "" : folder + "/") + "." + name + suffix;
}

void WriteAtomically(const std::string& path, const std::function<void(std::FILE*)>& write,
                     const std::function<void()>& beforeRename) {
  CheckPathLength(path);
  RefuseFolder(path);
  std::string temporary;
  int slot = -1;
  const int fd = CreateTemporaryBeside(path, temporary, slot);
#ifdef _WIN32
  std::FILE* file = _fdopen(fd, "wb");
#else
  std::FILE* file = fdopen(fd, "wb");
#endif
  std::error_code ignored;
  constexpr size_t kBufferBytes = size_t{64} << 10;
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes]);  // outlives the file
  try {
    if (!file) {
      CloseDescriptor(fd);
      throw CliError(CannotWrite(path) + std::strerror(errno));
    }
    // The writers hand over many pieces of tens of kilobytes: buffered 64 KB
    // at a time, a frame takes one system call per 64 KB instead of two per
    // piece (each call about 50 µs on a virtual machine), and the buffer's
    // own first touch costs 16 page faults, not the 256 of a megabyte.
    std::setvbuf(file, buffer.get(), _IOFBF, kBufferBytes);
    write(file);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!flushed || !closed) throw CliError(CannotWrite(path) + std::strerror(flushed ? errno : error));
    std::error_code renamed;
    if (beforeRename) {
      // Forgetting the file renamed over and renaming, as one step for a signal.
      const MakingNotedPath making;
      beforeRename();
      fs::rename(FsPath(temporary), FsPath(path), renamed);
    } else {
      fs::rename(FsPath(temporary), FsPath(path), renamed);
    }
    if (renamed) throw CliError(CannotWrite(path) + renamed.message());
  } catch (...) {
    if (file) std::fclose(file);
    fs::remove(FsPath(temporary), ignored);
    Forget(slot);
    throw;
  }
  Forget(slot);
}

void WriteToStandardOutput(bool seekable, const std::function<void(std::FILE*)>& write) {
  CheckStandardOutputIsNotATerminal();
  SetBinaryMode(stdout);
  const auto failed = [] {
    return CliError(std::string("cannot write to standard output: ") +
                    (errno == EPIPE ? "the reading program has ended" : std::strerror(errno)));
  };
  if (!seekable) {
    write(stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw failed();
    return;
  }
  // An unnamed file: nothing to clean up, whatever happens.
  std::FILE* buffer = std::tmpfile();
  if (!buffer) throw CliError(std::string("cannot make a temporary file: ") + std::strerror(errno));
  try {
    write(buffer);
    std::rewind(buffer);
    char bytes[65536];
    size_t got = 0;
    while ((got = std::fread(bytes, 1, sizeof bytes, buffer)) > 0)
      if (std::fwrite(bytes, 1, got, stdout) != got) throw failed();
    if (std::fflush(stdout) != 0) throw failed();
  } catch (...) {
    std::fclose(buffer);
    throw;
  }
  std::fclose(buffer);
}

void PrepareOutputPath(const std::string& path) {
  RefuseFolder(path);
  if (MakeMissingFolders(path).empty()) RemoveDeadTemporaryFiles(FsPath(path).parent_path());
  // A writable folder: a temporary file can be made in it.
  std::string temporary;
  int slot = -1;
  std::error_code error;
  CloseDescriptor(CreateTemporaryBeside(path, temporary, slot));
  fs::remove(FsPath(temporary), error);
  Forget(slot);
}

std::vector<int> PrepareFrameFolders(const std::string& path) {
  std::vector<int> notes = MakeMissingFolders(path);
  if (notes.empty()) RemoveDeadTemporaryFiles(FsPath(path).parent_path());
  return notes;
}

void ForgetFolders(const std::vector<int>& notes) {
  for (int slot : notes) Forget(slot);
}

long ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<long>(getpid());
#endif
}

bool IsTemporaryName(const std::string& name, long& pid) {
  const size_t mark = name.rfind(".tmp-");
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
  // PID, or PID-N: digits only, each part short enough to be a number.
  const std::string rest = name.substr(mark + 5);
  const size_t dash = rest.find('-');
  const std::string id = rest.substr(0, dash), count = dash == std::string::npos ? "1" : rest.substr(dash + 1);
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(id) || !digits(count)) return false;
  pid = std::stol(id);
  return pid > 0;
}

void CheckStandardOutputIsNotATerminal() {
#ifdef _WIN32
  const bool terminal = _isatty(_fileno(stdout)) != 0;
#else
  const bool terminal = isatty(fileno(stdout)) != 0;
#endif
  if (terminal)
    throw CliError("-o - writes the image to standard output, which is a terminal here: send it to a program "
                   "(| ...) or a file (> ...), or name a file with -o");
}

}  // namespace vortelle
