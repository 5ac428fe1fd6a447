#include "writers/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "host_library/iterate_suite.h"
#include "host_library/threads.h"

namespace vortelle {
namespace {

// A helper thread kept for the rest of the process once started: starting
// one costs a thread, a stack and a malloc arena each time, about a
// millisecond here, and a frame's writing asks for helpers twice (the gray
// check, the encoding), a loop's for every frame.
class Helper {
 public:
  // Returns once the thread runs and waits for work: a thread that has never
  // run waits in its creator's run queue, where Linux can leave it for 10 ms
  // or more while the creator works and another core idles; a thread woken
  // from a wait goes to an idle core at once.
  Helper() : thread_([this] { Serve(); }) {
    std::unique_lock<Mutex> hold(lock_);
    changed_.wait(hold, [&] { return running_; });
  }

  // Runs task on this thread; Wait() returns once it has returned. The task
  // must not throw.
  void Start(const std::function<void()>& task) {
    {
      const std::lock_guard<Mutex> hold(lock_);
      task_ = &task;
    }
    changed_.notify_all();
  }

  void Wait() {
    std::unique_lock<Mutex> hold(lock_);
    changed_.wait(hold, [&] { return task_ == nullptr; });
  }

 private:
  void Serve() {
    std::unique_lock<Mutex> hold(lock_);
    running_ = true;
    changed_.notify_all();
    for (;;) {
      changed_.wait(hold, [&] { return task_ != nullptr; });
      const std::function<void()>& task = *task_;
      hold.unlock();
      task();
      hold.lock();
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  Mutex lock_;
  ConditionVariable changed_;
  bool running_ = false;
  const std::function<void()>* task_ = nullptr;  // set while the thread works on it
  Thread thread_;  // last: starts once the rest is ready
};

// Helpers between calls. They and their threads are never destroyed: they
// wait for work until the process ends, and no destructor at exit has to
// stop them.
Mutex idleLock;
std::vector<Helper*>& IdleHelpers() {
  static std::vector<Helper*>* idle = new std::vector<Helper*>;
  return *idle;
}

// Up to `count` helpers for one call: idle ones first, new ones for the rest
// while the system gives threads.
std::vector<Helper*> TakeHelpers(int count) {
  std::vector<Helper*> taken;
  {
    const std::lock_guard<Mutex> hold(idleLock);
    std::vector<Helper*>& idle = IdleHelpers();
    while (static_cast<int>(taken.size()) < count && !idle.empty()) {
      taken.push_back(idle.back());
      idle.pop_back();
    }
  }
  while (static_cast<int>(taken.size()) < count) {
    try {
      taken.push_back(new Helper);
    } catch (const std::exception&) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  return taken;
}

void ReturnHelpers(const std::vector<Helper*>& helpers) {
  const std::lock_guard<Mutex> hold(idleLock);
  IdleHelpers().insert(IdleHelpers().end(), helpers.begin(), helpers.end());
}

PF_Err RunTakeParts(void* refcon, A_long, A_long, A_long) {
  (*static_cast<const std::function<void()>*>(refcon))();
  return PF_Err_NONE;
}

}  // namespace


void ForEachPart(int parts, int threads, const std::function<void(int part)>& work) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  Mutex lock;
  std::exception_ptr firstError;
  const std::function<void()> takeParts = [&] {
    for (int part = next++; part < parts && !failed; part = next++) {
      try {
        work(part);
      } catch (...) {
        const std::lock_guard<Mutex> hold(lock);
        if (!firstError) firstError = std::current_exception();
        failed = true;
      }
    }
  };
  const int wanted = std::min(parts, threads);
  ThreadPool* pool = ScopedIteratePool();
  if (wanted > 1 && pool != nullptr && !pool->OnWorker()) {
    pool->Iterate(std::min(wanted, pool->workers()), const_cast<std::function<void()>*>(&takeParts), RunTakeParts);
    if (firstError) std::rethrow_exception(firstError);
    return;
  }
  // The calling thread takes parts too, and waits for the helpers the moment
  // they are done: a write takes tens of milliseconds, so no polling.
  const std::vector<Helper*> helpers = TakeHelpers(wanted - 1);
  for (Helper* helper : helpers) helper->Start(takeParts);
  takeParts();
  for (Helper* helper : helpers) helper->Wait();
  ReturnHelpers(helpers);
  if (firstError) std::rethrow_exception(firstError);
}

void ForEachPartInOrder(int parts, int threads, const std::function<void(int part)>& produce,
                        const std::function<void(int part)>& consume) {
  Mutex lock;
  std::vector<char> produced(static_cast<size_t>(std::max(parts, 0)), 0);
  int next = 0;            // the next part to consume
  bool consuming = false;  // a thread is consuming; it will see parts marked meanwhile
  ForEachPart(parts, threads, [&](int part) {
    produce(part);
    std::unique_lock<Mutex> hold(lock);
    produced[static_cast<size_t>(part)] = 1;
    if (consuming) return;
    consuming = true;
    while (next < parts && produced[static_cast<size_t>(next)]) {
      const int ready = next++;
      hold.unlock();
      try {
        consume(ready);
      } catch (...) {
        hold.lock();
        next = parts;  // nothing after a failed part is consumed
        consuming = false;
        throw;
      }
      hold.lock();
    }
    consuming = false;
  });
}

}  // namespace vortelle
