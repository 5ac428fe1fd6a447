// Worker threads that run the iterations of iterate_generic calls for any
// number of callers at once: each call's iterations are queued, taken by the
// workers in the order the calls came, and the caller waits for its own.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "effect_api/commands.h"
#include "host_library/threads.h"

namespace vortelle {

class ThreadPool {
 public:
  // Starts `workers` threads (at least one); they live until the pool does.
  // Returns once each has run and waits for work: a thread that has never run
  // waits in its creator's CPU queue, where Linux can leave it for 10 to 20 ms
  // before an idle CPU takes it over (so a frame painted at once would share
  // one core between the workers), while a thread woken from a wait goes to
  // an idle CPU at once.
  explicit ThreadPool(int workers);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  int workers() const { return static_cast<int>(threads_.size()); }

  // Runs fn(refcon, thread index, i, iterations) for i = 0 .. iterations − 1 on
  // the workers and returns when every call has returned: PF_Err_NONE, or the
  // first error a call returned (the other calls still run).
  // PF_Iterations_ONCE_PER_PROCESSOR runs fn once on each worker, with the
  // worker count as iterations. A worker that joins a call takes the next
  // thread index of that call (0, 1, …: below the worker count) and keeps it
  // while it takes the call's iterations; index 0 goes to the first to join.
  // A negative count other than that is PF_Err_BAD_CALLBACK_PARAM.
  // Must not be called from a worker: it would wait on itself.
  PF_Err Iterate(A_long iterations, void* refcon, PF_IterateGenericFunc fn);

  // Whether the calling thread is one of this pool's workers.
  bool OnWorker() const;

 private:
  struct Call;
  void Work(int worker);
  Call* NextCall(int worker);  // with lock_ held; null when none is open to it

  Mutex lock_;
  ConditionVariable wake_;  // a call was queued, or the pool is closing
  ConditionVariable started_;  // a worker has run
  size_t running_ = 0;         // workers that have run
  std::deque<Call*> open_;  // calls with iterations not yet taken
  bool closing_ = false;
  std::vector<Thread> threads_;
};

}  // namespace vortelle
