// Threads and a lock for both builds. The Windows build uses mingw's win32
// thread model, which has no std::thread or std::mutex; there the system's own
// primitives stand in.
#pragma once

#include <cstddef>
#include <functional>

#if defined(_WIN32) && !defined(_GLIBCXX_HAS_GTHREADS)
#define VORTELLE_WIN32_THREADS 1
#else
#define VORTELLE_WIN32_THREADS 0
#include <mutex>
#endif

namespace vortelle {

#if VORTELLE_WIN32_THREADS
// A slim reader/writer lock used exclusively; works with std::lock_guard.
class Mutex {
 public:
  void lock();
  void unlock();

 private:
  void* state_ = nullptr;  // an SRWLOCK, which is one pointer, SRWLOCK_INIT zero
};
#else
using Mutex = std::mutex;
#endif

// Runs work on count threads at once. Until all have returned, the calling
// thread calls waiting() about four times a second. work must not throw.
void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting);

}  // namespace vortelle
