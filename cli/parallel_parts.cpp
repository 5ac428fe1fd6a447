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
  // The calling thread takes parts too, and joins the helpers the moment
  // they are done: a write takes tens of milliseconds, so no polling.
  std::vector<Thread> helpers;
  for (int i = 1; i < std::min(parts, threads); ++i) {
    try {
      helpers.emplace_back(takeParts);
    } catch (const std::exception&) {
      break;  // no more threads to be had: fewer do the work
    }
  }
  takeParts();
  for (Thread& helper : helpers) helper.join();
  if (firstError) std::rethrow_exception(firstError);
}

}  // namespace vortelle
