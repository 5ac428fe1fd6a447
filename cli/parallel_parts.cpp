#include "cli/parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "host_library/threads.h"

namespace vortelle {

void ForEachPart(int parts, int threads, const std::function<void(int part)>& work) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  Mutex lock;
  std::exception_ptr firstError;
  const auto takeParts = [&] {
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
  // Each helper first waits at a gate that opens once all have reached it.
  // A thread that has never run waits in its creator's run queue, where Linux
  // can leave it for 10 ms or more while the creator works and another core
  // idles; a thread woken from a wait goes to an idle core at once.
  Mutex gateLock;
  ConditionVariable gateChanged;
  size_t arrived = 0;
  bool open = false;
  const auto helperWork = [&] {
    {
      std::unique_lock<Mutex> hold(gateLock);
      ++arrived;
      gateChanged.notify_all();
      gateChanged.wait(hold, [&] { return open; });
    }
    takeParts();
  };
  // The calling thread takes parts too, and joins the helpers the moment
  // they are done: a write takes tens of milliseconds, so no polling.
  std::vector<Thread> helpers;
  for (int i = 1; i < std::min(parts, threads); ++i) {
    try {
      helpers.emplace_back(helperWork);
    } catch (const std::exception&) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  if (!helpers.empty()) {
    std::unique_lock<Mutex> hold(gateLock);
    gateChanged.wait(hold, [&] { return arrived == helpers.size(); });
    open = true;
    gateChanged.notify_all();
  }
  takeParts();
  for (Thread& helper : helpers) helper.join();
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
