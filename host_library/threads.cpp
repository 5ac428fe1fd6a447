#include "host_library/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <system_error>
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

static_assert(sizeof(CONDITION_VARIABLE) == sizeof(void*));
void ConditionVariable::wait(std::unique_lock<Mutex>& lock) {
  SleepConditionVariableSRW(reinterpret_cast<PCONDITION_VARIABLE>(&state_),
                            reinterpret_cast<PSRWLOCK>(&lock.mutex()->state_), INFINITE, 0);
}
void ConditionVariable::notify_all() { WakeAllConditionVariable(reinterpret_cast<PCONDITION_VARIABLE>(&state_)); }

namespace {
DWORD WINAPI RunBody(LPVOID argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return 0;
}
}  // namespace

Thread::Thread(std::function<void()> body) {
  auto* owned = new std::function<void()>(std::move(body));
  handle_ = CreateThread(nullptr, 0, RunBody, owned, 0, nullptr);
  if (handle_ == nullptr) {
    delete owned;
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "CreateThread");
  }
}
Thread::Thread(Thread&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
Thread::~Thread() {
  if (handle_ != nullptr) std::terminate();  // as std::thread does when not joined
}
void Thread::join() {
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
}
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
