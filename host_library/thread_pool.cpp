#include "host_library/thread_pool.h"

#include <algorithm>

namespace vortelle {
namespace {

// The pool the calling thread works for, if it is a worker.
thread_local const ThreadPool* tWorkerOf = nullptr;

}  // namespace

struct ThreadPool::Call {
  void* refcon = nullptr;
  PF_IterateGenericFunc fn = nullptr;
  A_long iterations = 0;
  bool oncePerWorker = false;
  A_long next = 0;      // the next iteration to hand out
  A_long finished = 0;  // iterations whose fn has returned
  A_long joined = 0;    // thread indices handed out
  std::vector<char> joinedBy;  // per worker: has joined this call
  PF_Err result = PF_Err_NONE;
  ConditionVariable done;
};

ThreadPool::ThreadPool(int workers) {
  const int count = std::max(1, workers);
  threads_.reserve(static_cast<size_t>(count));
  try {
    for (int w = 0; w < count; ++w) threads_.emplace_back([this, w] { Work(w); });
  } catch (...) {
    // Fewer threads than asked for still make a pool; none does not.
    if (threads_.empty()) throw;
  }
  std::unique_lock<Mutex> hold(lock_);
  started_.wait(hold, [&] { return running_ == threads_.size(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard<Mutex> hold(lock_);
    closing_ = true;
  }
  wake_.notify_all();
  for (Thread& thread : threads_) thread.join();
}

bool ThreadPool::OnWorker() const { return tWorkerOf == this; }

PF_Err ThreadPool::Iterate(A_long iterations, void* refcon, PF_IterateGenericFunc fn) {
  if (fn == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  Call call;
  call.refcon = refcon;
  call.fn = fn;
  call.oncePerWorker = iterations == PF_Iterations_ONCE_PER_PROCESSOR;
  call.iterations = call.oncePerWorker ? workers() : iterations;
  if (call.iterations < 0) return PF_Err_BAD_CALLBACK_PARAM;
  if (call.iterations == 0) return PF_Err_NONE;
  call.joinedBy.assign(threads_.size(), 0);

  std::unique_lock<Mutex> hold(lock_);
  open_.push_back(&call);
  wake_.notify_all();
  call.done.wait(hold, [&] { return call.finished == call.iterations; });
  return call.result;
}

ThreadPool::Call* ThreadPool::NextCall(int worker) {
  for (Call* call : open_)
    if (!call->joinedBy[static_cast<size_t>(worker)]) return call;
  return nullptr;
}

void ThreadPool::Work(int worker) {
  tWorkerOf = this;
  std::unique_lock<Mutex> hold(lock_);
  ++running_;
  started_.notify_one();
  for (;;) {
    Call* call = nullptr;
    wake_.wait(hold, [&] { return (call = NextCall(worker)) != nullptr || closing_; });
    if (call == nullptr) return;  // closing, with nothing left for this worker

    call->joinedBy[static_cast<size_t>(worker)] = 1;
    const A_long threadIndex = call->joined++;
    // Take the call's iterations one at a time (only one when it asked for
    // one per worker) until none are left; the lock is free while fn runs.
    bool first = true;
    while (call->next < call->iterations && (first || !call->oncePerWorker)) {
      first = false;
      const A_long i = call->next++;
      if (call->next == call->iterations) open_.erase(std::find(open_.begin(), open_.end(), call));
      hold.unlock();
      PF_Err err = PF_Err_INTERNAL_STRUCT_DAMAGED;
      try {
        err = call->fn(call->refcon, threadIndex, i, call->iterations);
      } catch (...) {
        // A C callback should not throw; if it does, the call fails, not the process.
      }
      hold.lock();
      if (err != PF_Err_NONE && call->result == PF_Err_NONE) call->result = err;
      // The caller may return (and the call vanish) once the last is done.
      if (++call->finished == call->iterations) {
        call->done.notify_all();
        break;
      }
    }
  }
}

}  // namespace vortelle
