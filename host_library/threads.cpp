#include "host_library/threads.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace vortelle {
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

}  // namespace

void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting) {
  std::atomic<int> finished{0};
  ThreadTask task{&work, &finished};
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(RunTask, std::ref(task));
  const int started = count;
  auto lastCall = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  while (finished < started) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastCall >= std::chrono::milliseconds(250)) {
      waiting();
      lastCall = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace vortelle
