// "PF Iterate8 Suite" versions 1 and 2 as this host offers them. Their one
// working function, iterate_generic, takes no host context, so the pool it
// runs on is the one set for the calling thread, the thread that sent the
// render command. Elsewhere (outside a render, or on a worker, whose waiting
// on its own pool could never end) the iterations run in order on the calling
// thread as thread index 0. The four pixel iterators are not offered: they
// return PF_Err_INVALID_CALLBACK.
#pragma once

#include "effect_api/commands.h"
#include "host_library/thread_pool.h"

namespace vortelle {

const PF_Iterate8Suite2* HostIterateSuite();

// Sets the pool of the calling thread's iterate_generic calls for the scope;
// the writers' parts run on it too (writers/parallel_parts.h).
class IteratePoolScope {
 public:
  explicit IteratePoolScope(ThreadPool* pool);
  ~IteratePoolScope();
  IteratePoolScope(const IteratePoolScope&) = delete;
  IteratePoolScope& operator=(const IteratePoolScope&) = delete;

 private:
  ThreadPool* previous_;
};

// The pool an IteratePoolScope set for the calling thread; null when none is.
ThreadPool* ScopedIteratePool();

}  // namespace vortelle
