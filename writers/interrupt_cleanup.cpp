#include "writers/interrupt_cleanup.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include "writers/utf8_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace vortelle {
namespace {

// Fixed storage: the handler may not allocate. Enough slots for one
// temporary file and one frame's claim per loop job (at most 256 each) and
// the folders made.
constexpr int kSlots = 1024;
constexpr size_t kPathBytes = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kFile = 2, kFolder = 3 };

struct SlotPath {
  char path[kPathBytes] = {};
#ifdef _WIN32
  wchar_t widePath[kPathBytes] = {};
#endif
};

// Constant-initialised zeros (every slot free), so none of it is touched
// before use. The states and orders are kept apart from the 2 MB of paths,
// so that scanning them reads two small arrays, not a page per slot.
constinit std::atomic<int> states[kSlots];
constinit std::atomic<long> orders[kSlots];  // folders are removed newest first
constinit SlotPath paths[kSlots];
std::atomic<long> nextOrder{1};
std::atomic<long> childProcess{0};
// The gate between the threads that note and make paths and the handler:
// set once the cleanup has begun, and how many threads are inside
// MakingNotedPath. Sequentially consistent: a thread entering sees the flag,
// or the handler sees the thread.
std::atomic<bool> cleanupBegun{false};
std::atomic<int> makingPaths{0};

int Note(const std::string& path, int kind) {
  if (path.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!states[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(paths[i].path, path.c_str(), path.size() + 1);
#ifdef _WIN32
    const std::wstring wide = FsPath(path).wstring();
    if (wide.size() >= kPathBytes) {
      states[i].store(kFree);
      return -1;
    }
    std::memcpy(paths[i].widePath, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
#endif
    orders[i].store(nextOrder++);
    states[i].store(kind);  // release: the path is whole before the handler can see it
    return i;
  }
  return -1;
}

void RemoveFile(const SlotPath& slot) {
#ifdef _WIN32
  DeleteFileW(slot.widePath);
#else
  unlink(slot.path);
#endif
}

void RemoveFolder(const SlotPath& slot) {
#ifdef _WIN32
  RemoveDirectoryW(slot.widePath);
#else
  rmdir(slot.path);
#endif
}

// The noted folders, newest first; a folder goes only when empty.
void RemoveFolders() {
  for (;;) {
    int newest = -1;
    for (int i = 0; i < kSlots; ++i)
      if (states[i].load() == kFolder && (newest < 0 || orders[i].load() > orders[newest].load())) newest = i;
    if (newest < 0) return;
    RemoveFolder(paths[newest]);
    states[newest].store(kFree);
  }
}

// Every noted file, then the folders. Only async-signal-safe calls. First
// the gate is shut, and the threads already inside it (about to make a file
// they have noted) are waited for; none can be this thread, as they hold the
// signals off.
void RemoveEverything() {
  cleanupBegun.store(true);
  while (makingPaths.load() != 0) {
  }
  for (int i = 0; i < kSlots; ++i)
    if (states[i].load() == kFile) RemoveFile(paths[i]);
  RemoveFolders();
}

#ifdef _WIN32
BOOL WINAPI OnConsoleControl(DWORD) {
  // Ended and waited for before its file is removed, as on Linux.
  if (const long child = childProcess.load(); child > 0) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(child))) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
  RemoveEverything();
  return FALSE;  // the default handler ends the process
}
#else
void OnSignal(int signal) {
  // A handler leaves errno as it found it: the interrupted thread may be
  // about to read it.
  const int interruptedErrno = errno;
  // Killed outright and reaped before its file is removed, so it cannot make
  // the file again by finishing it.
  if (const long child = childProcess.load(); child > 0) {
    kill(static_cast<pid_t>(child), SIGKILL);
    waitpid(static_cast<pid_t>(child), nullptr, 0);
  }
  RemoveEverything();
  // SA_RESETHAND restored the default action and SA_NODEFER left the signal
  // unblocked: raising it again ends the process by this signal.
  errno = interruptedErrno;
  raise(signal);
}
#endif

}  // namespace

void InstallInterruptCleanup() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

MakingNotedPath::MakingNotedPath() {
#ifndef _WIN32
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, signal);
  pthread_sigmask(SIG_BLOCK, &handled, &before_);
#endif
  makingPaths.fetch_add(1);
  if (!cleanupBegun.load()) return;
  // The handler is removing what is noted and ends the process next.
  makingPaths.fetch_sub(1);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

MakingNotedPath::~MakingNotedPath() {
  makingPaths.fetch_sub(1);
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
#endif
}

int NoteTemporaryFile(const std::string& path) { return Note(path, kFile); }
int NoteMadeFolder(const std::string& path) { return Note(path, kFolder); }

void Forget(int slot) {
  if (slot >= 0 && slot < kSlots) states[slot].store(kFree);
}

void NoteChildProcess(long pid) { childProcess.store(pid); }

void RemoveMadeFolders() { RemoveFolders(); }

void KeepMadeFolders() {
  for (std::atomic<int>& state : states)
    if (state.load() == kFolder) state.store(kFree);
}

}  // namespace vortelle
