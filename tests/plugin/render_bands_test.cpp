// The render command spread over a host's threads: the bytes of a render on
// one thread for every thread count, size, depth and kernel level; the same
// bytes or the right error from hosts whose iteration suite is missing,
// fails, or calls back in unexpected ways; abort and progress asked only from
// thread index 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "field/simd_level.h"
#include "host_library/iterate_suite.h"
#include "host_library/thread_pool.h"
#include "plugin/render_bands.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

using testing::FakeHost;
using testing::MakeWorld;
using testing::ParamSet;
using testing::ToFixed;

// Marks bytes that no render has written. RowsPainted depends on it differing from the 8-bit alpha
// of 255.
constexpr uint8_t kUntouched = 0xCD;

struct Depth {
  PF_PixelFormat code;
  A_long bytes_per_pixel;
};
constexpr Depth kDepths[] = {{PF_PixelFormat_ARGB32, 4}, {PF_PixelFormat_ARGB64, 8}, {PF_PixelFormat_ARGB128, 16}};

// A frame's pixels with padding after every row, so writes past a row show.
struct Canvas {
  // The initialisers run in the order the members are declared, so rowbytes must stay ahead of
  // pixels, and pixels ahead of world. world points into pixels, so a copied Canvas would still
  // refer to the first one's buffer.
  Canvas(A_long width, A_long height, A_long bytes_per_pixel)
      : rowbytes(width * bytes_per_pixel + 12),
        pixels(static_cast<size_t>(rowbytes) * static_cast<size_t>(height), kUntouched),
        world(MakeWorld(pixels.data(), width, height, rowbytes)) {}
  A_long rowbytes;
  std::vector<uint8_t> pixels;
  PF_LayerDef world;
};

void SetSwirl(ParamSet& params) {
  params.SetFlowType(2);
  // Fixed-point numbers with 16 fraction bits: 0x8000 adds one half, so the offset is (3.5, -5),
  // with one fractional and one negative coordinate.
  params.SetOffset(ToFixed(3) + 0x8000, -ToFixed(5));
  params.SetFloat(kScale, 3.5);
  params.SetAngle(kFlowAngle, ToFixed(40));
  params.SetFloat(kSharpnessDensity, 0.75);
  params.SetSeed(77);
  params.SetAngle(kAnimationPhase, ToFixed(123));
}

// The frame painted on one thread, for comparison.
std::vector<uint8_t> RenderedAlone(A_long width, A_long height, const Depth& depth, SimdLevel level) {
  FakeHost host;
  host.pixel_format = depth.code;
  ParamSet params;
  SetSwirl(params);
  Canvas canvas(width, height, depth.bytes_per_pixel);
  // Calls RenderFrame directly instead of RenderInBands, so the reference does not depend on how a
  // frame is cut up and handed out.
  EXPECT_EQ(RenderFrame(&host.in_data, params.array(), &canvas.world, level), PF_Err_NONE);
  // The buffer includes the 12 bytes after each row, so comparing it also catches a write past a
  // row's end.
  return canvas.pixels;
}

TEST(RenderInBands, GivesTheBytesOfOneThreadForEveryThreadCountSizeDepthAndLevel) {
  struct Size {
    A_long width, height;
  };
  // Odd shapes, and frames large enough to be cut into many bands.
  const Size sizes[] = {{1, 1}, {1, 300}, {300, 1}, {7, 1000}, {1000, 7}, {333, 257}};
  std::vector<std::unique_ptr<ThreadPool>> pools;
  for (int threads : {1, 2, 3, 8, 64}) pools.push_back(std::make_unique<ThreadPool>(threads));
  for (SimdLevel level : kSimdLevels) {
    if (!SimdLevelSupported(level)) continue;
    for (const Depth& depth : kDepths) {
      for (const Size& size : sizes) {
        const std::vector<uint8_t> alone = RenderedAlone(size.width, size.height, depth, level);
        for (const auto& pool : pools) {
          const IteratePoolScope scope(pool.get());
          FakeHost host;
          host.pixel_format = depth.code;
          host.iterate_suite = HostIterateSuite();
          ParamSet params;
          SetSwirl(params);
          Canvas canvas(size.width, size.height, depth.bytes_per_pixel);
          ASSERT_EQ(RenderInBands(&host.in_data, params.array(), &canvas.world, level), PF_Err_NONE);
          ASSERT_EQ(canvas.pixels, alone) << pool->workers() << " threads, " << SimdLevelName(level) << ", "
                                          << depth.bytes_per_pixel << " bytes per pixel, " << size.width << "x"
                                          << size.height;
          // One request in all: version 2 is found, so version 1 is not asked for, and the suite
          // is requested once per render, not once per band.
          EXPECT_EQ(host.iterate_versions_asked, std::vector<int32_t>{kPFIterate8SuiteVersion2});
          EXPECT_TRUE(host.AllReleased());
        }
      }
    }
  }
}

TEST(BandCount, SeveralBandsPerThreadNoneTiny) {
  struct Case {
    A_long width, height, threads, bands;
  };
  // The figures fit the least of three limits, but at least 1: 16 bands per thread, one band per
  // 4096 pixels, one per row. For 3840x2160 and 256 threads, 16 x 256 = 4096 exceeds 8294400 /
  // 4096 = 2025, so 2025 wins. Zero and negative thread counts act as one thread and give 16. With
  // 1 << 30 threads, 16 times the count does not fit in 32 bits, yet the answer must be the 30000
  // rows.
  const Case cases[] = {
      {1920, 1080, 2, 32},    {3840, 2160, 16, 256}, {3840, 2160, 64, 1024},
      {3840, 2160, 256, 2025}, {1, 1, 8, 1},         {7, 1000, 64, 1},
      {1000, 7, 3, 1},        {64, 128, 4, 2},       {4096, 3, 8, 3},
      {1920, 1080, 0, 16},    {1920, 1080, -5, 16},  {30000, 30000, 1 << 30, 30000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BandCount(c.width, c.height, c.threads), c.bands) << c.width << "x" << c.height << ", " << c.threads;
}

// Hosts whose iteration suite misbehaves. The callbacks are plain C functions,
// so the behaviour in force is a global, set by each case.
enum class Quirk {
  kFailsAtOnce,         // returns an error, no callback run
  kRunsNothing,         // returns PF_Err_NONE, no callback run
  kFailsAfterOne,       // runs one callback to its end, then returns an error
  kOneThread,           // one callback, iterations 1
  kNoThreadZero,        // four threads, indices 5 to 8
  kAllThreadZero,       // four threads, every one index 0
  kNegativeIndices,     // four threads, indices −1 to −4
  kWrongIterations,     // four threads each told a different count: 0, −7, 1, 100000
};
Quirk gQuirk;
constexpr PF_Err kHostFailure = PF_Err_INTERNAL_STRUCT_DAMAGED;

PF_Err QuirkyIterate(A_long iterations, void* refcon, PF_IterateGenericFunc fn) {
  // The render has to ask for one callback per processor and not pass a number of its own, such as
  // the band count.
  EXPECT_EQ(iterations, PF_Iterations_ONCE_PER_PROCESSOR);
  // Runs fn on four real threads, with index and count computed from t so that a case can bend
  // either one apart from the iteration number. The threads are joined before this returns, so
  // none still uses refcon once the host's call is over. The results of fn are dropped.
  auto on_threads = [&](auto index, auto count) {
    std::vector<std::thread> threads;
    // The inner lambda copies t, which the loop changes while earlier threads may still be
    // starting.
    for (A_long t = 0; t < 4; ++t) threads.emplace_back([=] { fn(refcon, index(t), t, count(t)); });
    for (std::thread& thread : threads) thread.join();
  };
  switch (gQuirk) {
    case Quirk::kFailsAtOnce: return kHostFailure;
    case Quirk::kRunsNothing: return PF_Err_NONE;
    case Quirk::kFailsAfterOne: fn(refcon, 0, 0, 1); return kHostFailure;
    case Quirk::kOneThread: return fn(refcon, 0, 0, 1);
    case Quirk::kNoThreadZero: on_threads([](A_long t) { return t + 5; }, [](A_long) { return 4; }); break;
    case Quirk::kAllThreadZero: on_threads([](A_long) { return 0; }, [](A_long) { return 4; }); break;
    case Quirk::kNegativeIndices: on_threads([](A_long t) { return -1 - t; }, [](A_long) { return 4; }); break;
    case Quirk::kWrongIterations: {
      // Static, so that a lambda without captures can read it. None of the four threads is told 4,
      // the true number.
      static constexpr A_long kCounts[] = {0, -7, 1, 100000};
      on_threads([](A_long t) { return t; }, [](A_long t) { return kCounts[t]; });
      break;
    }
  }
  return PF_Err_NONE;
}

TEST(RenderInBands, GivesTheRightBytesOrTheHostsErrorFromAQuirkyHost) {
  struct Case {
    Quirk quirk;
    PF_Err result;  // PF_Err_NONE: the bytes of one thread
  };
  // What decides is whether a callback ran. With none run, the render must still deliver the whole
  // frame, even if the host returned an error; once one has run, a host error is passed on. Odd
  // thread indices or counts must not change a byte.
  const Case cases[] = {
      {Quirk::kFailsAtOnce, PF_Err_NONE},   {Quirk::kRunsNothing, PF_Err_NONE},
      {Quirk::kFailsAfterOne, kHostFailure}, {Quirk::kOneThread, PF_Err_NONE},
      {Quirk::kNoThreadZero, PF_Err_NONE},  {Quirk::kAllThreadZero, PF_Err_NONE},
      {Quirk::kNegativeIndices, PF_Err_NONE}, {Quirk::kWrongIterations, PF_Err_NONE},
  };
  PF_Iterate8Suite2 suite{};
  suite.iterate_generic = QuirkyIterate;
  const SimdLevel level = BestSimdLevel();
  for (const Depth& depth : kDepths) {
    const std::vector<uint8_t> alone = RenderedAlone(401, 203, depth, level);
    for (const Case& c : cases) {
      gQuirk = c.quirk;
      FakeHost host;
      host.pixel_format = depth.code;
      host.iterate_suite = &suite;
      ParamSet params;
      SetSwirl(params);
      Canvas canvas(401, 203, depth.bytes_per_pixel);
      ASSERT_EQ(RenderInBands(&host.in_data, params.array(), &canvas.world, level), c.result)
          << "quirk " << static_cast<int>(c.quirk);
      if (c.result == PF_Err_NONE) {
        EXPECT_EQ(canvas.pixels, alone) << "quirk " << static_cast<int>(c.quirk) << ", " << depth.bytes_per_pixel;
      }
      EXPECT_TRUE(host.AllReleased());
    }
  }
}

TEST(RenderInBands, PaintsOnTheCallingThreadWithoutAUsableSuite) {
  PF_Iterate8Suite2 no_generic{};  // every slot null
  PF_Iterate8Suite2 version_one_only{};
  version_one_only.iterate_generic = QuirkyIterate;
  const SimdLevel level = BestSimdLevel();
  const std::vector<uint8_t> alone = RenderedAlone(257, 65, kDepths[0], level);

  struct Case {
    const char* what;
    const PF_Iterate8Suite2* suite;
    std::vector<int32_t> offered;
    bool null_suite;
    // Suite versions requested, in order: 2 first, then 1 when 2 is refused, null or has no
    // iterate_generic.
    std::vector<int32_t> asked;
  };
  const Case cases[] = {
      {"refused", nullptr, {}, false, {2, 1}},
      {"handed out as null", &no_generic, {1, 2}, true, {2, 1}},
      {"without iterate_generic", &no_generic, {1, 2}, false, {2, 1}},
      {"version 1 only, failing", &version_one_only, {1}, false, {2, 1}},
  };
  // The version 1 suite is usable to look at, but its iterate fails before running a callback, so
  // that case too must be painted without the host's threads.
  gQuirk = Quirk::kFailsAtOnce;
  for (const Case& c : cases) {
    FakeHost host;
    host.iterate_suite = c.suite;
    host.iterate_versions = c.offered;
    if (c.null_suite) host.HandOutNullSuite(kPFIterate8Suite);
    ParamSet params;
    SetSwirl(params);
    Canvas canvas(257, 65, 4);
    ASSERT_EQ(RenderInBands(&host.in_data, params.array(), &canvas.world, level), PF_Err_NONE) << c.what;
    EXPECT_EQ(canvas.pixels, alone) << c.what;
    EXPECT_EQ(host.iterate_versions_asked, c.asked) << c.what;
    EXPECT_TRUE(host.AllReleased()) << c.what;
  }
}

// The host's abort and progress callbacks: who called, and when to stop.
struct Asked {
  std::mutex lock;
  std::set<std::thread::id> abort_threads, progress_threads;
  std::vector<A_long> progress_done;
  A_long progress_total = 0;
  int aborts = 0;
  int stop_after_aborts = -1;  // answer PF_Interrupt_CANCEL from this call on
  int stop_after_progress = -1;
};
// The callbacks ignore their PF_ProgPtr and reach the test's record through this pointer, so it
// must be set before a render that uses them.
Asked* gAsked = nullptr;
std::set<std::thread::id> gThreadZero;  // threads sent index 0
std::mutex gThreadZeroLock;

// Counts the call before judging it: with stop_after_aborts at 2, calls 1 and 2 go on and call 3
// cancels; at 0 the first one cancels; at -1 none does.
PF_Err CountingAbort(PF_ProgPtr) {
  std::lock_guard<std::mutex> hold(gAsked->lock);
  gAsked->abort_threads.insert(std::this_thread::get_id());
  ++gAsked->aborts;
  return gAsked->stop_after_aborts >= 0 && gAsked->aborts > gAsked->stop_after_aborts ? PF_Interrupt_CANCEL
                                                                                      : PF_Err_NONE;
}

PF_Err CountingProgress(PF_ProgPtr, A_long done, A_long total) {
  std::lock_guard<std::mutex> hold(gAsked->lock);
  gAsked->progress_threads.insert(std::this_thread::get_id());
  gAsked->progress_done.push_back(done);
  gAsked->progress_total = total;
  // Taken after push_back, so the present call counts: with stop_after_progress at 1, the second
  // report cancels.
  const int calls = static_cast<int>(gAsked->progress_done.size());
  return gAsked->stop_after_progress >= 0 && calls > gAsked->stop_after_progress ? PF_Interrupt_CANCEL
                                                                                : PF_Err_NONE;
}

// The host library's pool, noting which threads it sends index 0.
ThreadPool* gPool = nullptr;
struct Forward {
  void* refcon;
  PF_IterateGenericFunc fn;
};
// Slips a wrapper between the pool and the render's callback. forward lives on this stack frame,
// so this relies on Iterate returning after its last callback. The lambda captures nothing and
// gets its data through the refcon argument, which lets it pass as a plain function pointer.
PF_Err NotingIterate(A_long iterations, void* refcon, PF_IterateGenericFunc fn) {
  Forward forward{refcon, fn};
  return gPool->Iterate(iterations, &forward, [](void* f, A_long index, A_long i, A_long count) {
    if (index == 0) {
      std::lock_guard<std::mutex> hold(gThreadZeroLock);
      gThreadZero.insert(std::this_thread::get_id());
    }
    const auto& to = *static_cast<Forward*>(f);
    return to.fn(to.refcon, index, i, count);
  });
}

class AbortAndProgress : public ::testing::Test {
 protected:
  // Runs before each test and resets the globals: a test may have pointed gPool at a pool of its
  // own that ended with it, and gThreadZero would otherwise keep thread ids from earlier renders.
  void SetUp() override {
    gAsked = &asked;
    gPool = &pool;
    gThreadZero.clear();
    suite.iterate_generic = NotingIterate;
    host.iterate_suite = &suite;
    host.in_data.inter.abort = CountingAbort;
    host.in_data.inter.progress = CountingProgress;
  }
  // asked is a member and goes away with the fixture, so the global must not go on pointing at it.
  void TearDown() override { gAsked = nullptr; }

  PF_Err Render() { return RenderInBands(&host.in_data, params.array(), &canvas.world, BestSimdLevel()); }
  // With four workers, 640 x 480 = 307200 pixels allow 75 bands, but 16 x 4 = 64 is less, so 64.
  // It counts the fixture's own pool, not one a test puts in gPool.
  A_long Bands() const { return BandCount(canvas.world.width, canvas.world.height, pool.workers()); }
  // Rows painted: those whose first pixel's alpha was written.
  A_long RowsPainted() const {
    A_long rows = 0;
    // Reads the first byte of each row, which is the alpha in 8-bit ARGB. Stepping by rowbytes
    // takes the padding into account.
    for (A_long y = 0; y < canvas.world.height; ++y)
      rows += canvas.pixels[static_cast<size_t>(y) * static_cast<size_t>(canvas.rowbytes)] != kUntouched;
    return rows;
  }

  Asked asked;
  ThreadPool pool{4};
  PF_Iterate8Suite2 suite{};
  FakeHost host;
  ParamSet params;
  Canvas canvas{640, 480, 4};
};

TEST_F(AbortAndProgress, AreAskedOnlyFromThreadIndexZeroAndCountEveryBand) {
  ASSERT_EQ(Render(), PF_Err_NONE);
  EXPECT_EQ(RowsPainted(), 480);
  EXPECT_EQ(gThreadZero.size(), 1u);
  EXPECT_EQ(asked.abort_threads, gThreadZero);
  EXPECT_TRUE(asked.progress_threads.empty() || asked.progress_threads == gThreadZero);
  ASSERT_FALSE(asked.progress_done.empty());
  EXPECT_TRUE(std::is_sorted(asked.progress_done.begin(), asked.progress_done.end()));
  EXPECT_EQ(asked.progress_total, Bands());
  // At most, not equal: the other threads may finish bands after thread 0 has made its last
  // report.
  EXPECT_LE(asked.progress_done.back(), Bands());
}

// On one thread; on more, the others may paint before thread 0 first asks.
TEST_F(AbortAndProgress, AnAbortBeforeTheFirstBandPaintsNothing) {
  ThreadPool one(1);
  gPool = &one;
  // Makes the very first answer a cancel. With no row painted, the question must come ahead of the
  // first band.
  asked.stop_after_aborts = 0;
  EXPECT_EQ(Render(), PF_Interrupt_CANCEL);
  EXPECT_EQ(RowsPainted(), 0);
  EXPECT_TRUE(host.AllReleased());
}

// On one thread the bands run in order, sixteen of 30 rows: the answer to the
// third question comes after exactly two of them.
TEST_F(AbortAndProgress, AnAbortBetweenBandsStopsHandingThemOut) {
  ThreadPool one(1);
  gPool = &one;
  asked.stop_after_aborts = 2;
  EXPECT_EQ(Render(), PF_Interrupt_CANCEL);
  EXPECT_EQ(RowsPainted(), 60);
  EXPECT_TRUE(host.AllReleased());
}

TEST_F(AbortAndProgress, ProgressAnsweringCancelStopsTheRenderToo) {
  ThreadPool one(1);
  gPool = &one;
  // The first report goes on and the second cancels. Progress is reported after a band, so two are
  // finished by then: 2 x 30 = 60 rows, with 1 and 2 as the reports.
  asked.stop_after_progress = 1;
  EXPECT_EQ(Render(), PF_Interrupt_CANCEL);
  EXPECT_EQ(RowsPainted(), 60);
  EXPECT_EQ(asked.progress_done, (std::vector<A_long>{1, 2}));
}

TEST_F(AbortAndProgress, AHostWithoutTheCallbacksRendersToTheEnd) {
  // A null callback must be skipped and taken as leave to go on, for abort and progress alike.
  host.in_data.inter.abort = nullptr;
  host.in_data.inter.progress = nullptr;
  ASSERT_EQ(Render(), PF_Err_NONE);
  EXPECT_EQ(RowsPainted(), 480);
  EXPECT_EQ(asked.aborts, 0);
}

}  // namespace
}  // namespace vortelle
