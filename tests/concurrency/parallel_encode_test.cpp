// The writers' parallel deflate (writers/zlib_parts.h over writers/parallel_parts.h):
// parts deflated on several threads and joined are one zlib stream that
// zlib's own inflate reads back as the whole, Adler-32 included, whatever
// the parts hold (nothing, one byte, incompressible bytes that deflate
// stores, long runs) and wherever in its last byte each part's deflate ends;
// the bytes do not depend on the number of threads; every part is made once;
// a part that fails fails the whole. Parts consumed in order (the writers
// write them so) are consumed once each, one at a time, while later parts
// are still being made.
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host_library/thread_pool.h"
#include "host_library/iterate_suite.h"
#include "writers/parallel_parts.h"
#include "writers/zlib_parts.h"

namespace vortelle {
namespace {

using Bytes = std::vector<uint8_t>;

// A smooth field with a little noise, like a filtered image row group.
Bytes Smooth(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i / 300 + random() % 4);
  return bytes;
}

Bytes Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Parts of 1 to 96 bytes: short deflate runs whose last bits fall at every
// position of their last byte.
std::vector<Bytes> ManySmall() {
  std::vector<Bytes> parts;
  for (unsigned size = 1; size <= 96; ++size) parts.push_back(size % 3 == 0 ? Noise(size, size) : Smooth(size, size));
  return parts;
}

struct PartsCase {
  const char* name;
  std::vector<Bytes> parts;
};

std::vector<PartsCase> Cases() {
  return {
      {"one part", {Smooth(300000, 1)}},
      {"empty parts first, between and last", {{}, Smooth(5000, 2), {}, {7}, {}}},
      {"incompressible parts, stored", {Noise(70000, 3), Noise(65536, 4), Smooth(1000, 5), Noise(131072, 6)}},
      {"many short parts", ManySmall()},
      {"large parts", {Smooth(3 << 20, 7), Bytes(2 << 20, 0), Smooth(1 << 20, 8)}},
  };
}

Bytes Joined(const std::vector<Bytes>& parts, int threads) {
  Bytes stream;
  ZlibFromParts(
      static_cast<int>(parts.size()), threads, [&](int part, Bytes& bytes) { bytes = parts[static_cast<size_t>(part)]; },
      [&](Bytes&& piece) { stream.insert(stream.end(), piece.begin(), piece.end()); });
  return stream;
}

TEST(ParallelDeflate, JoinedPartsInflateToTheWholeOnAnyNumberOfThreads) {
  for (const PartsCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    Bytes whole;
    for (const Bytes& part : c.parts) whole.insert(whole.end(), part.begin(), part.end());
    const Bytes oneThread = Joined(c.parts, 1);
    // zlib's one-shot inflate checks the header, reads to the final block and
    // checks the Adler-32; one byte of room more shows a stream that is long.
    Bytes inflated(whole.size() + 1);
    uLongf size = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &size, oneThread.data(), static_cast<uLong>(oneThread.size())), Z_OK);
    inflated.resize(size);
    EXPECT_TRUE(inflated == whole);
    for (const int threads : {2, 3, 8}) EXPECT_TRUE(Joined(c.parts, threads) == oneThread) << threads << " threads";
  }
}

TEST(ParallelDeflate, EveryPartRunsOnceAndTheFirstFailureIsThrown) {
  for (const int threads : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::atomic<int>> runs(200);
    ForEachPart(200, threads, [&](int part) { ++runs[static_cast<size_t>(part)]; });
    int wrong = 0;
    for (const std::atomic<int>& count : runs) wrong += count == 1 ? 0 : 1;
    EXPECT_EQ(wrong, 0);

    std::vector<std::atomic<int>> tried(200);
    try {
      ForEachPart(200, threads, [&](int part) {
        ++tried[static_cast<size_t>(part)];
        if (part == 13) throw std::runtime_error("part 13 failed");
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "part 13 failed");
    }
    int twice = 0;
    for (const std::atomic<int>& count : tried) twice += count > 1 ? 1 : 0;
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(tried[13], 1);
  }
}

// The threads that worked on one call's parts, each part waiting (up to 5 s)
// until `threads` threads have one, so that every helper takes a part.
std::set<std::thread::id> ThreadsOfACall(int threads) {
  std::mutex lock;
  std::set<std::thread::id> seen;
  ForEachPart(threads, threads, [&](int) {
    std::unique_lock<std::mutex> hold(lock);
    seen.insert(std::this_thread::get_id());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (static_cast<int>(seen.size()) < threads && std::chrono::steady_clock::now() < giveUp) {
      hold.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      hold.lock();
    }
  });
  seen.erase(std::this_thread::get_id());
  return seen;
}

TEST(ParallelDeflate, HelpersAreKeptForTheCallsThatFollow) {
  const std::set<std::thread::id> first = ThreadsOfACall(3);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(ThreadsOfACall(3), first);
  const std::set<std::thread::id> wider = ThreadsOfACall(4);
  EXPECT_EQ(wider.size(), 3u);
  EXPECT_TRUE(std::includes(wider.begin(), wider.end(), first.begin(), first.end()));
}

// Calls from inside a part and from several threads at once each get helpers
// of their own: none waits for a helper another call holds.
TEST(ParallelDeflate, NestedAndSimultaneousCallsEachRunEveryPart) {
  std::atomic<int> runs{0};
  std::vector<std::thread> callers;
  for (int caller = 0; caller < 3; ++caller)
    callers.emplace_back([&] {
      ForEachPart(6, 2, [&](int) { ForEachPart(10, 3, [&](int) { ++runs; }); });
    });
  for (std::thread& caller : callers) caller.join();
  EXPECT_EQ(runs, 3 * 6 * 10);
}

// A job that rendered on a pool writes on its workers: every part once and
// only on them, the first failure thrown, one thread's parts on the caller,
// and a call from inside a part (on a worker) on helpers, without waiting on
// the workers it runs on.
TEST(ParallelDeflate, WithAPoolInScopePartsRunOnItsWorkers) {
  ThreadPool pool(3);
  const IteratePoolScope onPool(&pool);
  std::vector<std::atomic<int>> runs(100);
  std::atomic<int> offWorkers{0};
  ForEachPart(100, 8, [&](int part) {
    ++runs[static_cast<size_t>(part)];
    if (!pool.OnWorker()) ++offWorkers;
  });
  int wrong = 0;
  for (const std::atomic<int>& count : runs) wrong += count == 1 ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(offWorkers, 0);

  try {
    ForEachPart(50, 3, [](int part) {
      if (part == 7) throw std::runtime_error("part 7 failed");
    });
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "part 7 failed");
  }

  std::atomic<int> onWorkers{0}, nested{0};
  ForEachPart(5, 1, [&](int) { onWorkers += pool.OnWorker() ? 1 : 0; });
  EXPECT_EQ(onWorkers, 0);
  ForEachPart(4, 3, [&](int) { ForEachPart(5, 2, [&](int) { ++nested; }); });
  EXPECT_EQ(nested, 20);
}

TEST(ParallelDeflate, PartsAreConsumedInOrderOneAtATimeWhileLaterOnesAreMade) {
  constexpr int kParts = 60;
  for (const int threads : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::atomic<int>> produced(kParts);
    std::vector<int> consumed;  // guarded by the one-at-a-time promise; TSan checks it
    std::atomic<int> consuming{0}, overlapped{0}, consumedCount{0};
    bool lastWaitedInVain = false;
    ForEachPartInOrder(
        kParts, threads,
        [&](int part) {
          // The last part waits until the first is consumed: consuming
          // only after every part was made would leave it waiting.
          if (part == kParts - 1) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (consumedCount == 0 && std::chrono::steady_clock::now() < giveUp)
              std::this_thread::sleep_for(std::chrono::microseconds(200));
            lastWaitedInVain = consumedCount == 0;
          }
          ++produced[static_cast<size_t>(part)];
        },
        [&](int part) {
          if (consuming++ != 0) ++overlapped;
          EXPECT_EQ(produced[static_cast<size_t>(part)], 1) << "part " << part << " consumed before it was made";
          consumed.push_back(part);
          ++consumedCount;
          --consuming;
        });
    EXPECT_FALSE(lastWaitedInVain) << "nothing was consumed before the last part was made";
    EXPECT_EQ(overlapped, 0);
    ASSERT_EQ(consumed.size(), static_cast<size_t>(kParts));
    for (int part = 0; part < kParts; ++part) EXPECT_EQ(consumed[static_cast<size_t>(part)], part);
  }
}

// On three threads, part 8 is being made while part 7's consume fails, and
// is finished just after: it must not be consumed, nor any other part.
TEST(ParallelDeflate, AFailedConsumeStopsTheConsumingAndIsThrown) {
  for (const int threads : {1, 3}) {
    std::vector<int> consumed;
    std::atomic<bool> makingPart8{false}, failing{false};
    const auto waitFor = [](const std::atomic<bool>& flag) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!flag.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    };
    try {
      ForEachPartInOrder(
          40, threads,
          [&](int part) {
            if (threads == 1 || part != 8) return;
            makingPart8 = true;
            waitFor(failing);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the failure has been handled
          },
          [&](int part) {
            if (part == 7) {
              if (threads > 1) waitFor(makingPart8);
              failing = true;
              throw std::runtime_error("disk full at part 7");
            }
            consumed.push_back(part);
          });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "disk full at part 7");
    }
    EXPECT_EQ(consumed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << threads << " threads";
    if (threads > 1) {
      EXPECT_TRUE(makingPart8.load()) << "part 8 was not being made during the failure";
    }
  }
}

}  // namespace
}  // namespace vortelle
