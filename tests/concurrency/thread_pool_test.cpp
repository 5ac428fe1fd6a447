// The iteration suite this host offers and the pool behind it: every
// iteration run once, thread indices below the worker count and never shared
// by two calls at once, one call per worker when asked, the same workers for
// every call, several callers at once, and the suite's refusals.
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_library/host_suites.h"
#include "host_library/iterate_suite.h"
#include "host_library/thread_pool.h"

namespace vortelle {
namespace {

// What the calls of one Iterate saw.
struct Seen {
  // Both vectors get their full size here and never grow, because atomics can't be moved. Every
  // counter starts at zero.
  explicit Seen(A_long iterations, int workers) : runs(static_cast<size_t>(iterations)), busy(static_cast<size_t>(workers)) {}
  std::vector<std::atomic<int>> runs;   // per iteration
  std::vector<std::atomic<int>> busy;   // per thread index: calls running with it now
  std::atomic<int> overlaps{0};         // a thread index in use by two calls at once
  std::atomic<int> badIndices{0};
  std::atomic<int> badCounts{0};
  // Set this before calling Iterate. Left at 0, it makes Record count a bad count for every call
  // that reports a non-zero total.
  A_long expectedCount = 0;
  std::mutex lock;
  std::set<std::thread::id> threads;
  std::set<A_long> indices;
  // The default of -1 matches no iteration, so Record then returns no error of its own.
  A_long failAt = -1;  // the iteration that returns an error
};

// Runs on the pool's threads, so it only tallies what it sees in atomics and locked sets. The test
// checks the totals once Iterate has returned.
PF_Err Record(void* refcon, A_long threadIndex, A_long i, A_long iterations) {
  Seen& seen = *static_cast<Seen*>(refcon);
  // Leaves before busy is indexed out of range. The iteration is then missing from runs as well,
  // so ExpectEachRunOnce fails on both counts.
  if (threadIndex < 0 || static_cast<size_t>(threadIndex) >= seen.busy.size()) {
    ++seen.badIndices;
    return PF_Err_NONE;
  }
  if (iterations != seen.expectedCount) ++seen.badCounts;
  // The post-increment yields the old value: 0 means the index was free, anything else that
  // another call still holds it. The decrement after the yield gives it back.
  if (seen.busy[static_cast<size_t>(threadIndex)]++ != 0) ++seen.overlaps;
  ++seen.runs[static_cast<size_t>(i)];
  {
    // The sets are not atomic, so concurrent inserts need the lock. It is released before the
    // yield so that it doesn't hold other calls back.
    std::lock_guard<std::mutex> hold(seen.lock);
    seen.threads.insert(std::this_thread::get_id());
    seen.indices.insert(threadIndex);
  }
  std::this_thread::yield();  // let others run alongside
  --seen.busy[static_cast<size_t>(threadIndex)];
  // The error comes after all the counting, so a failing iteration still shows as run once.
  return i == seen.failAt ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
}

void ExpectEachRunOnce(const Seen& seen) {
  for (size_t i = 0; i < seen.runs.size(); ++i) EXPECT_EQ(seen.runs[i].load(), 1) << "iteration " << i;
  EXPECT_EQ(seen.overlaps.load(), 0);
  EXPECT_EQ(seen.badIndices.load(), 0);
  EXPECT_EQ(seen.badCounts.load(), 0);
}

TEST(ThreadPool, RunsEveryIterationOnceWithIndicesBelowTheWorkerCount) {
  for (int workers : {1, 3, 8}) {
    ThreadPool pool(workers);
    // The counts fall on both sides of the worker counts: 1 iteration on 8 workers leaves some
    // idle, 500 on 3 makes each index serve again and again.
    for (A_long iterations : {1, 2, 7, 500}) {
      Seen seen(iterations, workers);
      seen.expectedCount = iterations;
      ASSERT_EQ(pool.Iterate(iterations, &seen, Record), PF_Err_NONE);
      ExpectEachRunOnce(seen);
      // An upper bound only, since one quick worker may take several iterations before another
      // wakes.
      EXPECT_LE(seen.threads.size(), static_cast<size_t>(workers));
      EXPECT_TRUE(seen.indices.count(0)) << "the first worker to join is index 0";
    }
  }
}

TEST(ThreadPool, OncePerProcessorRunsOnceOnEachWorker) {
  for (int workers : {1, 3, 8}) {
    ThreadPool pool(workers);
    // One slot per worker on both sides: the pool is expected to turn the special count into the
    // worker count and pass that number to the callback.
    Seen seen(workers, workers);
    seen.expectedCount = workers;
    ASSERT_EQ(pool.Iterate(PF_Iterations_ONCE_PER_PROCESSOR, &seen, Record), PF_Err_NONE);
    ExpectEachRunOnce(seen);
    // Equality here, unlike the bound for ordinary counts: with 8 workers, 8 distinct threads and
    // 8 distinct indices must appear.
    EXPECT_EQ(seen.threads.size(), static_cast<size_t>(workers));
    EXPECT_EQ(seen.indices.size(), static_cast<size_t>(workers));
  }
}

TEST(ThreadPool, EveryCallRunsOnTheSameWorkers) {
  ThreadPool pool(3);
  std::set<std::thread::id> all;
  for (int call = 0; call < 20; ++call) {
    Seen seen(3, 3);
    seen.expectedCount = 3;
    ASSERT_EQ(pool.Iterate(PF_Iterations_ONCE_PER_PROCESSOR, &seen, Record), PF_Err_NONE);
    all.insert(seen.threads.begin(), seen.threads.end());
  }
  // Each call adds the ids of its 3 threads, so one new id in any of the 20 calls would push the
  // set past 3.
  EXPECT_EQ(all.size(), 3u);
}

TEST(ThreadPool, ReturnsTheFirstErrorAfterRunningEveryIteration) {
  ThreadPool pool(3);
  Seen seen(50, 3);
  seen.expectedCount = 50;
  seen.failAt = 17;
  EXPECT_EQ(pool.Iterate(50, &seen, Record), PF_Err_OUT_OF_MEMORY);
  // Iterations 18 to 49 must have run too, although 17 failed.
  ExpectEachRunOnce(seen);
}

// One worker takes the iterations in order, so the first error returned is
// that of the earliest failing iteration, whatever the later ones return.
TEST(ThreadPool, KeepsTheFirstOfDifferentErrors) {
  struct Failures {
    std::map<A_long, PF_Err> at;  // iteration → its error
    std::atomic<int> runs{0};
  };
  // Captures nothing, so it converts to the plain function pointer Iterate takes; its state comes
  // in through refcon.
  const auto fail = [](void* refcon, A_long, A_long i, A_long) -> PF_Err {
    Failures& failures = *static_cast<Failures*>(refcon);
    ++failures.runs;
    // Looks up with find, because operator[] would insert an entry for each iteration that has no
    // error.
    const auto found = failures.at.find(i);
    return found == failures.at.end() ? PF_Err_NONE : found->second;
  };
  const struct {
    std::map<A_long, PF_Err> at;
    PF_Err first;
  } cases[] = {
      {{{3, PF_Err_OUT_OF_MEMORY}, {7, PF_Err_BAD_CALLBACK_PARAM}}, PF_Err_OUT_OF_MEMORY},
      {{{0, PF_Err_BAD_CALLBACK_PARAM}, {19, PF_Err_OUT_OF_MEMORY}}, PF_Err_BAD_CALLBACK_PARAM},
      {{{5, PF_Err_INTERNAL_STRUCT_DAMAGED}, {6, PF_Err_OUT_OF_MEMORY}, {19, PF_Err_BAD_CALLBACK_PARAM}},
       PF_Err_INTERNAL_STRUCT_DAMAGED},
  };
  ThreadPool pool(1);
  for (const auto& c : cases) {
    // Labels a failure with the lowest failing iteration: 3, 0 or 5.
    SCOPED_TRACE(c.at.begin()->first);
    Failures failures;
    failures.at = c.at;
    EXPECT_EQ(pool.Iterate(20, &failures, fail), c.first);
    EXPECT_EQ(failures.runs.load(), 20);  // the others still ran
  }
}

TEST(ThreadPool, RefusesBadArgumentsAndRunsNothingForNoIterations) {
  ThreadPool pool(2);
  Seen seen(1, 2);
  // A negative count other than PF_Iterations_ONCE_PER_PROCESSOR is an error, while zero
  // iterations succeed without a single call.
  EXPECT_EQ(pool.Iterate(-2, &seen, Record), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(pool.Iterate(3, &seen, nullptr), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(pool.Iterate(0, &seen, Record), PF_Err_NONE);
  EXPECT_EQ(seen.runs[0].load(), 0);
}

TEST(ThreadPool, SeveralCallersShareTheWorkers) {
  ThreadPool pool(3);
  constexpr int kCallers = 6;
  // Held by pointer because Seen, with its mutex and atomics, can't be moved when the vector
  // grows.
  std::vector<std::unique_ptr<Seen>> seen;
  for (int c = 0; c < kCallers; ++c) {
    seen.push_back(std::make_unique<Seen>(c % 2 ? 3 : 200, 3));
    seen.back()->expectedCount = c % 2 ? 3 : 200;
  }
  // Starting at -1 lets the first round through the loop condition, and a caller that never stored
  // a result would fail the final check. Each thread writes only its own element.
  std::vector<PF_Err> results(kCallers, -1);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      for (int round = 0; round < 5 && results[c] <= PF_Err_NONE; ++round) {
        // Cleared every round so that each is judged alone. Nothing else touches this caller's
        // counts between its calls to Iterate.
        for (auto& runs : seen[c]->runs) runs = 0;
        results[c] = pool.Iterate(c % 2 ? PF_Iterations_ONCE_PER_PROCESSOR : 200, seen[c].get(), Record);
        // Turns a missed or repeated iteration into an error result, which also ends this caller's
        // rounds.
        for (auto& runs : seen[c]->runs)
          if (runs != 1) results[c] = PF_Err_INTERNAL_STRUCT_DAMAGED;
      }
    });
  for (std::thread& caller : callers) caller.join();
  for (int c = 0; c < kCallers; ++c) {
    EXPECT_EQ(results[c], PF_Err_NONE) << "caller " << c;
    // The run counts are those of the last round, but overlaps, bad indices and bad counts have
    // added up over all rounds.
    ExpectEachRunOnce(*seen[c]);
  }
}

// Returns null when the host refuses the version. Versions 1 and 2 are both read through the
// PF_Iterate8Suite2 layout.
const PF_Iterate8Suite2* AcquireIterate(int32_t version) {
  const void* suite = nullptr;
  return HostBasicSuite()->AcquireSuite(kPFIterate8Suite, version, &suite) == kSPNoErr
             ? static_cast<const PF_Iterate8Suite2*>(suite)
             : nullptr;
}

TEST(IterateSuite, OffersVersionsOneAndTwoWithOnlyIterateGenericWorking) {
  for (int32_t version : {kPFIterate8SuiteVersion1, kPFIterate8SuiteVersion2}) {
    const PF_Iterate8Suite2* suite = AcquireIterate(version);
    ASSERT_NE(suite, nullptr) << "version " << version;
    ASSERT_NE(suite->iterate, nullptr);
    ASSERT_NE(suite->iterate_origin, nullptr);
    ASSERT_NE(suite->iterate_lut, nullptr);
    ASSERT_NE(suite->iterate_origin_non_clip_src, nullptr);
    ASSERT_NE(suite->iterate_generic, nullptr);
    // These four entries are filled in but must answer with an error, even for null arguments, so
    // that calling one is not a jump through a null pointer.
    EXPECT_NE(suite->iterate(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr), PF_Err_NONE);
    EXPECT_NE(suite->iterate_origin(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), PF_Err_NONE);
    EXPECT_NE(suite->iterate_lut(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              PF_Err_NONE);
    EXPECT_NE(suite->iterate_origin_non_clip_src(nullptr, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              PF_Err_NONE);
    EXPECT_EQ(HostBasicSuite()->ReleaseSuite(kPFIterate8Suite, version), kSPNoErr);
  }
  EXPECT_EQ(AcquireIterate(3), nullptr);
}

TEST(IterateSuite, RunsOnThePoolSetForTheCallingThreadAndInlineElsewhere) {
  const PF_Iterate8Suite2* suite = AcquireIterate(kPFIterate8SuiteVersion2);
  ASSERT_NE(suite, nullptr);
  ThreadPool pool(4);
  {
    // Sets the pool for this thread until the block ends; the calls after the block rely on it
    // being gone.
    const IteratePoolScope scope(&pool);
    Seen seen(4, 4);
    seen.expectedCount = 4;
    ASSERT_EQ(suite->iterate_generic(PF_Iterations_ONCE_PER_PROCESSOR, &seen, Record), PF_Err_NONE);
    EXPECT_EQ(seen.threads.size(), 4u);
    // The calling thread only waits: all four iterations run on pool threads.
    EXPECT_FALSE(seen.threads.count(std::this_thread::get_id()));

    // A callback that asks again, from a worker, runs its iterations there
    // instead of waiting on its own pool.
    struct Nested {
      const PF_Iterate8Suite2* suite;
      std::atomic<int> inner{0};
      std::atomic<int> innerOnOtherThread{0};
    } nested{suite};
    ASSERT_EQ(suite->iterate_generic(PF_Iterations_ONCE_PER_PROCESSOR, &nested,
                                     [](void* refcon, A_long, A_long, A_long) {
                                       auto& n = *static_cast<Nested*>(refcon);
                                       // This is the worker's own id, against which each inner
                                       // iteration compares the thread it runs on.
                                       const auto outer = std::this_thread::get_id();
                                       struct Inner {
                                         Nested* n;
                                         std::thread::id outer;
                                       } inner{&n, outer};
                                       // The inner result becomes the outer iteration's error, so
                                       // a failed nested call also fails the outer assertion.
                                       return n.suite->iterate_generic(3, &inner, [](void* r, A_long, A_long, A_long) {
                                         auto& in = *static_cast<Inner*>(r);
                                         ++in.n->inner;
                                         if (std::this_thread::get_id() != in.outer) ++in.n->innerOnOtherThread;
                                         return PF_Err_NONE;
                                       });
                                     }),
              PF_Err_NONE);
    // Four outer iterations, one per worker, each run 3 inner ones: 12 in all.
    EXPECT_EQ(nested.inner.load(), 4 * 3);
    EXPECT_EQ(nested.innerOnOtherThread.load(), 0);
  }
  // Outside a render: in order, on this thread, as thread index 0; an
  // iteration's error is returned even when later ones succeed.
  Seen seen(5, 1);
  // With a single busy slot, any thread index other than 0 is counted as bad.
  seen.expectedCount = 5;
  ASSERT_EQ(suite->iterate_generic(5, &seen, Record), PF_Err_NONE);
  ExpectEachRunOnce(seen);
  EXPECT_EQ(seen.threads, std::set<std::thread::id>{std::this_thread::get_id()});
  Seen failing(5, 1);
  failing.expectedCount = 5;
  failing.failAt = 2;
  EXPECT_EQ(suite->iterate_generic(5, &failing, Record), PF_Err_OUT_OF_MEMORY);
  // Iterations 3 and 4 still run after 2 has failed.
  ExpectEachRunOnce(failing);
}

}  // namespace
}  // namespace vortelle
