// vortelle.so (vortelle.dll): the effect's picture as a frei0r source, for
// ffmpeg's frei0r_src, MLT (melt, Kdenlive, Shotcut) and GStreamer. It paints
// with the map generator and the render code directly, as the effect paints:
// the same bytes as `vortelle render` and `vortelle loop` at the host's size.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

extern "C" {
#include <frei0r.h>  // has no extern "C" of its own
}

#include "effect/effect_identity.h"
#include "effect/loop_phase.h"
#include "effect/param_ids.h"
#include "frei0r/frame_painters.h"
#include "frei0r/frei0r_params.h"
#include "processors/processor_count.h"
#include "render/render_frame.h"

#ifdef _WIN32
#define VORTELLE_FREI0R_EXPORT extern "C" __declspec(dllexport)
#else
#define VORTELLE_FREI0R_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vortelle {
namespace {

// The processors this process may use (its affinity and CPU quota), counted
// once: the count reads /proc, and a host asks for frames many times a second.
int PainterCount() {
  static const int count = ProcessorCount();
  return count;
}

struct Source {
  unsigned width = 0, height = 0;
  double values[kFrei0rParamCount];  // as the host set them
};

// The host's 16.16 rounding (halves away from zero); the value is held to
// the fixed-point range by the parameter table.
PF_Fixed ToFixed(double v) { return static_cast<PF_Fixed>(std::round(v * 65536.0)); }

// The effect's parameter records for the source's values and time, as the
// command line's host fills them for the same values.
void FillRecords(const Source& source, double time, PF_ParamDef (&records)[kParamCount]) {
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  double effect[kFrei0rParamCount];
  for (int i = 0; i < kFrei0rParamCount; ++i)
    effect[i] = Frei0rToEffectValue(kFrei0rParams[i], source.values[i], w, h);
  double loopFrames = 0, loopRate = 0, phase = 0;
  bool milliseconds = false;
  for (int i = 0; i < kFrei0rParamCount; ++i) {
    const Frei0rParam& p = kFrei0rParams[i];
    PF_ParamDef& record = records[p.effect];
    switch (p.unit) {
      case Frei0rUnit::kFrameWidth: record.u.td.x_value = ToFixed(effect[i]); break;
      case Frei0rUnit::kFrameHeight: record.u.td.y_value = ToFixed(effect[i]); break;
      case Frei0rUnit::kSliderSpan: record.u.fs_d.value = effect[i]; break;
      case Frei0rUnit::kWholeSpan: record.u.sd.value = static_cast<PF_ParamValue>(effect[i]); break;
      case Frei0rUnit::kPopupItem: record.u.pd.value = static_cast<PF_ParamValue>(effect[i]); break;
      case Frei0rUnit::kTurn:
        record.u.ad.value = ToFixed(effect[i]);
        if (p.effect == kAnimationPhase) phase = effect[i];
        break;
      case Frei0rUnit::kLoopFrames: loopFrames = effect[i]; break;
      case Frei0rUnit::kLoopRate: loopRate = effect[i]; break;
      case Frei0rUnit::kMilliseconds: milliseconds = effect[i] != 0; break;
    }
  }
  // A loop turns the phase as `vortelle loop --frames N` does for frame k.
  if (loopFrames > 0) {
    const auto frames = static_cast<int64_t>(loopFrames);
    const int64_t k = Frei0rLoopFrame(time, milliseconds, loopRate, frames);
    records[kAnimationPhase].u.ad.value = ToFixed(LoopPhase(phase, static_cast<int>(k), static_cast<int>(frames)));
  }
}

// The effect's 8-bit pixels are alpha first; frei0r's RGBA8888 has alpha
// last. Red, green and blue are the same gray.
void AlphaToLast(uint32_t* row, int64_t count) {
  auto* bytes = reinterpret_cast<unsigned char*>(row);
  for (int64_t i = 0; i < count; ++i, bytes += 4) {
    bytes[0] = bytes[1];
    bytes[3] = 255;
  }
}

void Paint(const Source& source, double time, uint32_t* out) {
  PF_ParamDef records[kParamCount]{};
  PF_ParamDef* params[kParamCount];
  for (ParamId id = 0; id < kParamCount; ++id) params[id] = &records[id];
  FillRecords(source, time, records);

  PF_LayerDef world{};
  world.data = reinterpret_cast<PF_PixelPtr>(out);
  world.width = static_cast<A_long>(source.width);
  world.height = static_cast<A_long>(source.height);
  world.rowbytes = world.width * 4;
  PreparedFrame frame;
  if (PrepareFrame(nullptr, params, &world, BestSimdLevel(), frame) != PF_Err_NONE) return;
  const int64_t width = world.width;
  PaintRowsInBands(width, world.height, PainterCount(), [&](int64_t first, int64_t end) {
    PaintRows(frame, static_cast<A_long>(first), static_cast<A_long>(end));
    AlphaToLast(out + first * width, (end - first) * width);
  });
}

// Room for every row's explanation, made once.
const char* ExplanationOf(int index) {
  static const struct Texts {
    std::string text[kFrei0rParamCount];
    Texts() {
      for (int i = 0; i < kFrei0rParamCount; ++i) text[i] = Frei0rExplanation(kFrei0rParams[i]);
    }
  } texts;
  return texts.text[index].c_str();
}

bool ValidIndex(int index) { return index >= 0 && index < kFrei0rParamCount; }

}  // namespace
}  // namespace vortelle

using vortelle::Source;

VORTELLE_FREI0R_EXPORT int f0r_init() { return 1; }
VORTELLE_FREI0R_EXPORT void f0r_deinit() {}

VORTELLE_FREI0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  info->name = "vortelle";
  info->author = VORTELLE_PUBLISHER;
  info->plugin_type = F0R_PLUGIN_TYPE_SOURCE;
  info->color_model = F0R_COLOR_MODEL_RGBA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = VORTELLE_MAJOR_VERSION;
  info->minor_version = VORTELLE_MINOR_VERSION;
  info->num_params = vortelle::kFrei0rParamCount;
  info->explanation = VORTELLE_DESCRIPTION;
}

VORTELLE_FREI0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
  if (info == nullptr || !vortelle::ValidIndex(index)) return;
  const vortelle::Frei0rParam& p = vortelle::kFrei0rParams[index];
  info->name = p.name;
  info->type = p.unit == vortelle::Frei0rUnit::kMilliseconds ? F0R_PARAM_BOOL : F0R_PARAM_DOUBLE;
  info->explanation = vortelle::ExplanationOf(index);
}

VORTELLE_FREI0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  // The effect's worlds count pixels in 32 bits, and a row's bytes too.
  if (width == 0 || height == 0 || width > 0x7fffffffu / 4 || height > 0x7fffffffu) return nullptr;
  auto* source = new (std::nothrow) Source;
  if (source == nullptr) return nullptr;
  source->width = width;
  source->height = height;
  for (int i = 0; i < vortelle::kFrei0rParamCount; ++i)
    source->values[i] = vortelle::Frei0rDefault(vortelle::kFrei0rParams[i]);
  return source;
}

VORTELLE_FREI0R_EXPORT void f0r_destruct(f0r_instance_t instance) { delete static_cast<Source*>(instance); }

VORTELLE_FREI0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  if (instance == nullptr || param == nullptr || !vortelle::ValidIndex(index)) return;
  std::memcpy(&static_cast<Source*>(instance)->values[index], param, sizeof(double));
}

VORTELLE_FREI0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
  if (instance == nullptr || param == nullptr || !vortelle::ValidIndex(index)) return;
  std::memcpy(param, &static_cast<const Source*>(instance)->values[index], sizeof(double));
}

// Reentrant: MLT's threads=N on a producer calls one instance from N threads
// at once. Nothing but the output is written.
VORTELLE_FREI0R_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t* /*inframe*/,
                                       uint32_t* outframe) {
  if (instance == nullptr || outframe == nullptr) return;
  try {
    vortelle::Paint(*static_cast<const Source*>(instance), time, outframe);
  } catch (...) {
    // Nothing may leave a C entry point; the frame keeps what was painted.
  }
}
