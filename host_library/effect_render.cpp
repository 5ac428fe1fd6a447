// One render command: a fresh set of records and a world of the requested
// depth per call, so calls on different threads share nothing but the
// effect's constant declarations.
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_library/effect_host.h"
#include "host_library/host_error.h"
#include "host_library/host_in_data.h"
#include "host_library/host_suites.h"
#include "host_library/iterate_suite.h"
#include "host_library/param_setup.h"

namespace vortelle {
namespace {

// Both render functions call this before they copy records or allocate pixels. The size limit also
// keeps a row's byte count small enough for the A_long that output.rowbytes is cast to.
const WorldDepth& CheckRequest(const LoadedEffect& effect, int32_t width, int32_t height, int bits) {
  if (width < 1 || height < 1 || width > kMaxFrameSize || height > kMaxFrameSize)
    throw HostError("frame size " + std::to_string(width) + "x" + std::to_string(height) +
                    " is outside 1 to " + std::to_string(kMaxFrameSize) + " pixels");
  const WorldDepth* depth = WorldDepthOfBits(bits);
  if (depth == nullptr) throw HostError("depth " + std::to_string(bits) + " is not 8, 16 or 32");
  // A host hands 16-bit worlds only to effects that announce deep color.
  if (depth->bits_per_channel == 16 && !(effect.identity.setupOutFlags & PF_OutFlag_DEEP_COLOR_AWARE))
    throw HostError("the plug-in does not render 16-bit frames");
  return *depth;
}

PixelFrame AllocateFrame(int32_t width, int32_t height, const WorldDepth& depth) {
  PixelFrame frame;
  frame.width = width;
  frame.height = height;
  frame.depth = depth.bits_per_channel;
  // Rows are packed with no padding, so the row stride is exactly the width times the pixel size.
  frame.rowbytes = static_cast<std::ptrdiff_t>(width) * depth.bytes_per_pixel;
  // Both factors are widened before multiplying: 30000 rows of 480000 bytes make 14.4 billion, too
  // many for 32 bits.
  const size_t size = static_cast<size_t>(frame.rowbytes) * static_cast<size_t>(height);
  try {
    frame.bytes.resize(size);  // zeros, left for the painters to touch first
  } catch (const std::bad_alloc&) {
    throw HostError("not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(depth.bits_per_channel) + "-bit frame (" + std::to_string(size >> 20) +
                    " MiB)");
  }
  return frame;
}

// The effect_ref of a render: what the abort and progress callbacks answer to.
struct RenderCallbacks {
  // Null when the caller passed no control, as RenderDeclaredFrame always does.
  const RenderControl* control;
  // Atomic because several painting threads may call Abort at once. Once set, it stays set for the
  // rest of the render.
  std::atomic<bool> canceled{false};  // abort has answered PF_Interrupt_CANCEL
};

RenderCallbacks& CallbacksOf(PF_ProgPtr effect_ref) { return *reinterpret_cast<RenderCallbacks*>(effect_ref); }

PF_Err Abort(PF_ProgPtr effect_ref) {
  RenderCallbacks& callbacks = CallbacksOf(effect_ref);
  const RenderControl* control = callbacks.control;
  // The tests run in this order because calling an empty std::function throws; a missing control
  // or cancel function means keep going.
  if (control == nullptr || !control->cancel || !control->cancel()) return PF_Err_NONE;
  callbacks.canceled = true;
  return PF_Interrupt_CANCEL;
}

// Like the host's, progress also answers whether to stop.
PF_Err Progress(PF_ProgPtr effect_ref, A_long current, A_long total) {
  const RenderControl* control = CallbacksOf(effect_ref).control;
  // Reported before cancel is asked, so a caller that decides to stop on this very report is heard
  // in the same call.
  if (control != nullptr && control->progress) control->progress(current, total);
  return Abort(effect_ref);
}

// Runs the render command with these records (the call's own copies).
PixelFrame RenderWithRecords(const LoadedEffect& effect, std::vector<PF_ParamDef> records, int32_t width,
                             int32_t height, const WorldDepth& depth, const RenderControl* control) {
  PixelFrame frame = AllocateFrame(width, height, depth);
  std::vector<PF_ParamDef*> params;
  // Takes addresses inside records, so the vector must not grow or be reassigned until the command
  // returns.
  for (PF_ParamDef& record : records) params.push_back(&record);

  PF_LayerDef output{};
  // A 32-bit world carries the same flags as an 8-bit one; the format registered below is what
  // distinguishes them.
  output.world_flags = PF_WorldFlag_WRITEABLE | (depth.bits_per_channel == 16 ? PF_WorldFlag_DEEP : 0);
  // The effect paints straight into the frame that is returned, so bytes must not be resized after
  // this.
  output.data = reinterpret_cast<PF_PixelPtr>(frame.bytes.data());
  output.rowbytes = static_cast<A_long>(frame.rowbytes);
  output.width = width;
  output.height = height;
  output.extent_hint = {0, 0, width, height};
  output.pix_aspect_ratio = {1, 1};
  // Declared after output, so it is destroyed first and the world is still alive at that point.
  const RegisteredWorld registered(&output, depth.format);

  PF_InData inData = HostInData();
  inData.num_params = static_cast<A_long>(params.size());
  inData.width = width;
  inData.height = height;
  inData.extent_hint = {0, 0, width, height};
  RenderCallbacks callbacks;
  callbacks.control = control;
  // The callbacks get this pointer back and cast it, so it must point at this call's
  // RenderCallbacks, which lives until the function returns.
  inData.effect_ref = reinterpret_cast<PF_ProgPtr>(&callbacks);
  inData.inter.abort = Abort;
  inData.inter.progress = Progress;
  PF_OutData outData{};

  // Effects that do not announce threaded rendering get one render at a time.
  std::optional<std::lock_guard<Mutex>> serial;
  // The optional makes the lock conditional yet holds it to the end of the function, and a throw
  // releases it too. A waiting call has already allocated its frame.
  if (!effect.threadedRendering) serial.emplace(*effect.renderLock);
  const IteratePoolScope pool(effect.pool.get());
  const PF_Err error = effect.effectMain(PF_Cmd_RENDER, &inData, &outData, params.data(), &output, nullptr);
  // Both conditions are needed: a cancel code that Abort never gave is reported as a failure
  // below, while an effect that finishes without error despite a cancel still returns its frame.
  if (error == PF_Interrupt_CANCEL && callbacks.canceled) throw RenderCanceled();
  if (error != PF_Err_NONE) throw HostError("the plug-in failed to render: " + DescribeError(error));
  return frame;
}

}  // namespace

PixelFrame RenderEffectFrame(const LoadedEffect& effect, const ParamValues& values, int32_t width,
                             int32_t height, int depth, const RenderControl* control) {
  const WorldDepth& world = CheckRequest(effect, width, height, depth);
  // The loop below reads three vectors with one index, so a short values list would be read past
  // its end. The count includes the input layer at index 0.
  if (values.size() != effect.decls.size())
    throw HostError("expected " + std::to_string(effect.decls.size()) + " parameter values, got " +
                    std::to_string(values.size()));
  std::vector<PF_ParamDef> records;
  records.reserve(effect.decls.size());
  for (size_t i = 0; i < effect.decls.size(); ++i)
    records.push_back(FillParamRecord(effect.declaredRecords[i], effect.decls[i], values[i]));
  return RenderWithRecords(effect, std::move(records), width, height, world, control);
}

PixelFrame RenderDeclaredFrame(const LoadedEffect& effect, int32_t width, int32_t height, int depth) {
  const WorldDepth& world = CheckRequest(effect, width, height, depth);
  // declaredRecords is copied into the by-value parameter, so whatever the effect writes to its
  // records stays out of the shared declarations. With a null control, Abort always answers
  // PF_Err_NONE.
  return RenderWithRecords(effect, effect.declaredRecords, width, height, world, nullptr);
}

}  // namespace vortelle
