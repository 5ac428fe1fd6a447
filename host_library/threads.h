// Threads and a lock for both builds. The Windows build uses mingw's win32
// thread model, which has no std::thread or std::mutex; there the system's own
// primitives stand in.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#define VORTELLE_WIN32_THREADS 1
#else
#define VORTELLE_WIN32_THREADS 0
#include <condition_variable>
#include <thread>
#endif

namespace vortelle {

#if VORTELLE_WIN32_THREADS
// A slim reader/writer lock used exclusively; works with std::lock_guard.
class Mutex {
 public:
  void lock();
  void unlock();

 private:
  friend class ConditionVariable;
  void* state_ = nullptr;  // an SRWLOCK, which is one pointer, SRWLOCK_INIT zero
};

// Waits on a Mutex held through a std::unique_lock, like std::condition_variable.
class ConditionVariable {
 public:
  void wait(std::unique_lock<Mutex>& lock);
  template <typename Predicate>
  void wait(std::unique_lock<Mutex>& lock, Predicate ready) {
    while (!ready()) wait(lock);
  }
  void notify_all();

 private:
  void* state_ = nullptr;  // a CONDITION_VARIABLE, one pointer, zero when new
};

// A thread that runs body and is joined by join(), like std::thread.
class Thread {
 public:
  explicit Thread(std::function<void()> body);
  Thread(Thread&& other) noexcept;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;
  ~Thread();  // the thread must have been joined
  void join();

 private:
  void* handle_ = nullptr;
};
#else
using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;
using Thread = std::thread;
#endif

// Runs work on count threads at once. Until all have returned, the calling
// thread calls waiting() about four times a second. work must not throw.
void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting);

}  // namespace vortelle
