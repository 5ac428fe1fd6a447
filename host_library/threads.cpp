#include "host_library/threads.h"

#include <chrono>
#include <thread>
#include <vector>

namespace vortelle {
namespace {

struct ThreadTask {
  const std::function<void()>* work;
  Mutex lock;
  ConditionVariable finishedOne;
  int finished = 0;  // guarded by lock
};

void RunTask(ThreadTask& task) {
  try {
    (*task.work)();
  } catch (...) {
    // work reports its own failures; nothing may escape a thread.
  }
  const std::lock_guard<Mutex> hold(task.lock);
  ++task.finished;
  task.finishedOne.notify_all();
}

}  // namespace

void RunOnThreads(int count, const std::function<void()>& work, const std::function<void()>& waiting) {
  ThreadTask task;
  task.work = &work;
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(RunTask, std::ref(task));
  const int started = count;
  // Woken the moment the last thread is done, not at the next of a poll's
  // ticks: a loop of short frames would otherwise end up to a tick late.
  constexpr auto kWaitingEvery = std::chrono::milliseconds(250);
  waiting();
  std::unique_lock<Mutex> hold(task.lock);
  while (!task.finishedOne.wait_for(hold, kWaitingEvery, [&] { return task.finished >= started; })) {
    hold.unlock();
    waiting();
    hold.lock();
  }
  hold.unlock();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace vortelle
