#include "cli/interrupt_cleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include "cli/utf8_files.h"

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
// Threads inside a NotedChange, and whether the handler has begun.
std::atomic<int> creating{0};
std::atomic<bool> ending{false};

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

// Every noted file, then the folders, once no thread is between noting a
// path and making it. Only async-signal-safe calls.
void RemoveEverything() {
  ending.store(true);
  while (creating.load() > 0) {
#ifdef _WIN32
    Sleep(1);
#else
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
#endif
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
  // Killed outright and reaped before its file is removed, so it cannot make
  // the file again by finishing it.
  if (const long child = childProcess.load(); child > 0) {
    kill(static_cast<pid_t>(child), SIGKILL);
    waitpid(static_cast<pid_t>(child), nullptr, 0);
  }
  RemoveEverything();
  // SA_RESETHAND restored the default action and SA_NODEFER left the signal
  // unblocked: raising it again ends the process by this signal.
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

int NoteTemporaryFile(const std::string& path) { return Note(path, kFile); }
int NoteMadeFolder(const std::string& path) { return Note(path, kFolder); }

void Forget(int slot) {
  if (slot >= 0 && slot < kSlots) states[slot].store(kFree);
}

NotedChange::NotedChange() {
#ifndef _WIN32
  sigset_t block;
  sigemptyset(&block);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&block, signal);
  pthread_sigmask(SIG_BLOCK, &block, &saved_);
#endif
  ++creating;
  if (ending.load()) {
    --creating;
    for (;;) {  // the handler ends the process
#ifdef _WIN32
      Sleep(INFINITE);
#else
      pause();
#endif
    }
  }
}

NotedChange::~NotedChange() {
  --creating;
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
#endif
}

void NoteChildProcess(long pid) { childProcess.store(pid); }

void RemoveMadeFolders() { RemoveFolders(); }

void KeepMadeFolders() {
  for (std::atomic<int>& state : states)
    if (state.load() == kFolder) state.store(kFree);
}

}  // namespace vortelle
