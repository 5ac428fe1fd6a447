#include "host_library/threads.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#if VORTELLE_WIN32_THREADS
#include <windows.h>
#endif

namespace vortelle {

#if VORTELLE_WIN32_THREADS
static_assert(sizeof(SRWLOCK) == sizeof(void*));
void Mutex::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&state_)); }
void Mutex::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&state_)); }
#endif

namespace {

struct ThreadTask {
  const std::function<void()>* work;
  std::atomic<int>* finished;
};

void RunTask(ThreadTask& task) {
  try {
    (*task.work)();
  } catch (...) {
    // work reports its own failures; nothing may escape a thread.
  }
  ++*task.finished;
}

#if VORTELLE_WIN32_THREADS
DWORD WINAPI ThreadEntry(LPVOID argument) {
  RunTask(*static_cast<ThreadTask*>(argument));
  return 0;
}
#endif

}  // namespace

void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting) {
  std::atomic<int> finished{0};
  ThreadTask task{&work, &finished};
#if VORTELLE_WIN32_THREADS
  std::vector<HANDLE> threads;
  for (int i = 0; i < count; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, ThreadEntry, &task, 0, nullptr);
    if (thread) threads.push_back(thread);
  }
  if (threads.empty()) RunTask(task);  // no thread to be had: work here
  const int started = threads.empty() ? 1 : static_cast<int>(threads.size());
#else
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(RunTask, std::ref(task));
  const int started = count;
#endif
  auto lastCall = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (finished < started) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCall >= std::chrono::milliseconds(250)) {
      waiting();
      lastCall = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
#if VORTELLE_WIN32_THREADS
  for (HANDLE thread : threads) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
#else
  for (std::thread& thread : threads) thread.join();
#endif
}

}  // namespace vortelle
