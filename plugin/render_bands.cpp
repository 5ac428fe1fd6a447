#include "plugin/render_bands.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "effect_api/scoped_suite.h"
#include "render/render_frame.h"

namespace vortelle {

namespace {

// Sixteen bands a thread even out threads slowed by other work on the
// machine, and keep the wait for the last band short: on average half a band,
// which with eight a thread was 4 to 5 ms of a 3840×2160 frame on 2 threads
// (AVX-512) while the other thread had nothing left to do.
constexpr int64_t kBandsPerThread = 16;
// A tenth of a millisecond at the widest kernel, one at the narrowest: the
// cost of handing a band out (one atomic add, an abort check) stays negligible.
constexpr int64_t kMinBandPixels = 4096;
// Far more threads than any machine has; a host sending more is not believed.
constexpr int64_t kMaxThreads = 4096;

// The band painted as the handed-out one. Bands are handed out in the order
// of their index modulo kBandsPerThread (0, 16, 32, …, then 1, 17, …), so the
// bands painted at the same time lie a thread's share of the frame apart. A
// host's fresh output world is faulted in as it is first written, 2 MB at a
// time where it has huge pages: neighbouring bands fall in one such page,
// and the threads painting them would all wait while one thread clears it.
A_long SpreadBand(A_long handed, A_long count) {
  const int64_t stride = std::min<int64_t>(kBandsPerThread, count);
  // Residues below `longer` have perResidue + 1 bands, the others perResidue.
  const int64_t perResidue = count / stride, longer = count % stride;
  const int64_t inLonger = longer * (perResidue + 1);
  const int64_t residue = handed < inLonger ? handed / (perResidue + 1) : longer + (handed - inLonger) / perResidue;
  const int64_t step = handed < inLonger ? handed % (perResidue + 1) : (handed - inLonger) % perResidue;
  return static_cast<A_long>(step * stride + residue);
}

// What the callbacks share. The band count is fixed by the first callback, from
// the thread count the host sends it; the others use that count, whatever
// count they were sent.
struct BandWork {
  const PreparedFrame* frame = nullptr;
  const PF_InData* in_data = nullptr;
  std::atomic<A_long> band_count{0};
  std::atomic<A_long> next{0};  // the next band to hand out
  std::atomic<A_long> done{0};
  std::atomic<PF_Err> result{PF_Err_NONE};  // the first error or abort answer

  A_long BandsFor(A_long threads) {
    A_long count = band_count.load();
    if (count == 0) {
      const A_long wanted = BandCount(frame->world.width, frame->world.height, threads);
      count = band_count.compare_exchange_strong(count, wanted) ? wanted : count;
    }
    return count;
  }

  void PaintBand(A_long handed, A_long count) const {
    const int64_t height = frame->world.height;
    const A_long band = SpreadBand(handed, count);
    PaintRows(*frame, static_cast<A_long>(height * band / count),
              static_cast<A_long>(height * (band + 1) / count));
  }

  // Keeps the first answer that is not PF_Err_NONE; later ones are dropped.
  void Stop(PF_Err err) {
    PF_Err none = PF_Err_NONE;
    result.compare_exchange_strong(none, err);
  }
};

// Tells the host how many bands are done; an answer other than PF_Err_NONE
// (the host's progress also asks whether to stop) stops the render.
void ReportProgress(BandWork& work, A_long done, A_long count) {
  const PF_InData& in_data = *work.in_data;
  if (in_data.inter.progress == nullptr) return;
  const PF_Err answer = in_data.inter.progress(in_data.effect_ref, done, count);
  if (answer != PF_Err_NONE) work.Stop(answer);
}

// Runs on the host's threads: takes bands until none are left or the render
// has stopped. Only thread index 0 calls back into the host.
PF_Err PaintBands(void* refcon, A_long thread_index, A_long /*i*/, A_long iterations) noexcept {
  BandWork& work = *static_cast<BandWork*>(refcon);
  const A_long count = work.BandsFor(iterations);
  const PF_InData& in_data = *work.in_data;
  const bool asks_host = thread_index == 0;
  while (work.result.load() == PF_Err_NONE) {
    if (asks_host && in_data.inter.abort != nullptr) {
      const PF_Err answer = in_data.inter.abort(in_data.effect_ref);
      if (answer != PF_Err_NONE) {
        work.Stop(answer);
        break;
      }
    }
    const A_long band = work.next.fetch_add(1);
    if (band >= count) break;
    work.PaintBand(band, count);
    const A_long done = work.done.fetch_add(1) + 1;
    if (asks_host) ReportProgress(work, done, count);
  }
  // Thread 0 may have found the bands all taken: it reports what it saw last.
  if (asks_host && work.result.load() == PF_Err_NONE) ReportProgress(work, work.done.load(), count);
  return work.result.load();
}

PF_Err RunBands(const PF_InData& in_data, const PreparedFrame& frame,
                PF_Err (*iterate_generic)(A_long, void*, PF_IterateGenericFunc)) {
  BandWork work;
  work.frame = &frame;
  work.in_data = &in_data;
  const PF_Err iterate_err = iterate_generic(PF_Iterations_ONCE_PER_PROCESSOR, &work, PaintBands);
  if (work.result.load() != PF_Err_NONE) return work.result.load();
  const A_long count = work.band_count.load();
  if (iterate_err != PF_Err_NONE) {
    if (work.next.load() > 0) return iterate_err;  // bands ran, so the frame is the host's to redo
    PaintRows(frame, 0, frame.world.height);
    return PF_Err_NONE;
  }
  // A host that ran no callback, or stopped them early, leaves bands: paint
  // them here, as a host without the suite would have us paint them all.
  if (count == 0) {
    PaintRows(frame, 0, frame.world.height);
    return PF_Err_NONE;
  }
  for (A_long band = work.next.fetch_add(1); band < count; band = work.next.fetch_add(1))
    work.PaintBand(band, count);
  return PF_Err_NONE;
}

}  // namespace

A_long BandCount(A_long width, A_long height, A_long threads) {
  const int64_t pixels = static_cast<int64_t>(std::max<A_long>(width, 1)) * std::max<A_long>(height, 1);
  int64_t bands = std::clamp<int64_t>(threads, 1, kMaxThreads) * kBandsPerThread;
  bands = std::min(bands, pixels / kMinBandPixels);
  bands = std::min<int64_t>(bands, height);
  return static_cast<A_long>(std::max<int64_t>(bands, 1));
}

PF_Err RenderInBands(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
  return RenderInBands(in_data, params, output, BestSimdLevel());
}

PF_Err RenderInBands(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                     SimdLevel level) {
  PreparedFrame frame;
  const PF_Err err = PrepareFrame(in_data, params, output, level, frame);
  if (err != PF_Err_NONE || frame.world.height == 0) return err;

  const SPBasicSuite* basic = in_data != nullptr ? in_data->pica_basicP : nullptr;
  const ScopedSuite<PF_Iterate8Suite2> v2(basic, kPFIterate8Suite, kPFIterate8SuiteVersion2);
  const bool has_v2 = v2.get() != nullptr && v2.get()->iterate_generic != nullptr;
  // Version 1 is asked for only when version 2 cannot serve.
  const ScopedSuite<PF_Iterate8Suite1> v1(has_v2 ? nullptr : basic, kPFIterate8Suite,
                                          kPFIterate8SuiteVersion1);
  const auto iterate_generic = has_v2 ? v2.get()->iterate_generic
                               : v1.get() != nullptr ? v1.get()->iterate_generic
                                                     : nullptr;
  if (iterate_generic == nullptr) {
    PaintRows(frame, 0, frame.world.height);
    return PF_Err_NONE;
  }
  return RunBands(*in_data, frame, iterate_generic);
}

}  // namespace vortelle
