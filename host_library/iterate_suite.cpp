/*
 * Gives effects a table of iteration callbacks in which only the generic one does work. An
 * IteratePoolScope puts a pool in a thread-local slot, and IterateGeneric reads that slot on each
 * call. The scope must therefore be alive on the very thread that calls in.
 */
#include "host_library/iterate_suite.h"

namespace vortelle {
namespace {

thread_local ThreadPool* tPool = nullptr;

PF_Err IterateGeneric(A_long iterations, void* refcon, PF_IterateGenericFunc fn) {
  if (tPool != nullptr && !tPool->OnWorker()) return tPool->Iterate(iterations, refcon, fn);
  if (fn == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  // Comes before the sign check because this constant is itself negative and would be refused
  // there.
  if (iterations == PF_Iterations_ONCE_PER_PROCESSOR) iterations = 1;
  if (iterations < 0) return PF_Err_BAD_CALLBACK_PARAM;
  PF_Err result = PF_Err_NONE;
  for (A_long i = 0; i < iterations; ++i) {
    const PF_Err err = fn(refcon, 0, i, iterations);
    // Keeps the first error while later iterations still run, as the pool does: returns of 0, 5, 7
    // give 5.
    if (result == PF_Err_NONE) result = err;
  }
  return result;
}

PF_Err NoIterate(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void*, PF_IteratePixel8Func,
                 PF_EffectWorld*) {
  return PF_Err_INVALID_CALLBACK;
}
PF_Err NoIterateOrigin(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, const PF_Point*, void*,
                       PF_IteratePixel8Func, PF_EffectWorld*) {
  return PF_Err_INVALID_CALLBACK;
}
PF_Err NoIterateLut(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, A_u_char*, A_u_char*, A_u_char*,
                    A_u_char*, PF_EffectWorld*) {
  return PF_Err_INVALID_CALLBACK;
}

// Filled by position; the two origin slots share one signature, so one refusal serves both.
const PF_Iterate8Suite2 kIterateSuite = {NoIterate, NoIterateOrigin, NoIterateLut, NoIterateOrigin,
                                         IterateGeneric};

}  // namespace

const PF_Iterate8Suite2* HostIterateSuite() { return &kIterateSuite; }

// Saving the outer pool lets scopes nest, provided they end in reverse order on the thread that
// opened them.
IteratePoolScope::IteratePoolScope(ThreadPool* pool) : previous_(tPool) { tPool = pool; }
IteratePoolScope::~IteratePoolScope() { tPool = previous_; }

ThreadPool* ScopedIteratePool() { return tPool; }

}  // namespace vortelle
