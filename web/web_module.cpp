// The web edition's WebAssembly module: the plug-in's own render path (render/
// over field/) behind three C functions for the page's workers, and the
// effect's parameter table in the form `vortelle info --json` gives it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effect/effect_description.h"
#include "effect/effect_identity.h"
#include "effect/param_table.h"
#include "effect_api/commands.h"
#include "effect_api/pixel_layout.h"
#include "field/simd_level.h"
#include "render/render_frame.h"

namespace vortelle {
namespace {

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    out += *c;
  }
  return out + "\"";
}

// The shortest %g text that reads back as the same number (0.1 for 0.1f, not
// 0.100000001): this libc++ has no floating-point to_chars.
template <class T>
std::string ShortestText(T value, int most_digits) {
  char buffer[40];
  for (int digits = 1;; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    const double back = std::strtod(buffer, nullptr);
    if (static_cast<T>(back) == value || digits >= most_digits) return buffer;
  }
}

std::string FloatText(float value) { return ShortestText(value, 9); }

std::string FixedText(PF_Fixed value) { return ShortestText(static_cast<double>(value) / 65536.0, 17); }

// "Flow Type" → "--flow-type", as the command line names its options.
std::string OptionOf(const char* name) {
  std::string option;
  for (const char* c = name; *c != '\0'; ++c) {
    const char ch = *c;
    const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (alnum) option += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    else if (!option.empty() && option.back() != '-') option += '-';
  }
  while (!option.empty() && option.back() == '-') option.pop_back();
  return "--" + option;
}

// Item n (from 1) of a popup's '|'-separated items.
std::string ItemAt(const char* items, int n) {
  std::string item;
  for (const char* c = items; *c != '\0'; ++c) {
    if (*c == '|') {
      if (--n == 0) return item;
      item.clear();
    } else {
      item += *c;
    }
  }
  return item;
}

std::string ItemsJson(const char* items) {
  std::string out = "[\"";
  for (const char* c = items; *c != '\0'; ++c) out += *c == '|' ? std::string("\",\"") : std::string(1, *c);
  return out + "\"]";
}

std::string ParamJson(const ParamRow& row) {
  std::string p = "{\"index\":" + std::to_string(row.id) + ",\"name\":" + Quoted(row.name);
  const std::string option = ",\"option\":" + Quoted(OptionOf(row.name).c_str());
  switch (row.type) {
    case PF_Param_FLOAT_SLIDER: {
      const FloatSliderRow& s = row.float_slider;
      p += ",\"type\":\"float\"" + option + ",\"validMin\":" + FloatText(s.valid_min) +
           ",\"validMax\":" + FloatText(s.valid_max) + ",\"sliderMin\":" + FloatText(s.slider_min) +
           ",\"sliderMax\":" + FloatText(s.slider_max) + ",\"precision\":" + std::to_string(s.precision) +
           ",\"default\":" + FloatText(s.dephault);
      break;
    }
    case PF_Param_SLIDER: {
      const IntSliderRow& s = row.int_slider;
      p += ",\"type\":\"int\"" + option + ",\"validMin\":" + std::to_string(s.valid_min) +
           ",\"validMax\":" + std::to_string(s.valid_max) + ",\"sliderMin\":" + std::to_string(s.slider_min) +
           ",\"sliderMax\":" + std::to_string(s.slider_max) + ",\"default\":" + std::to_string(s.dephault);
      break;
    }
    case PF_Param_POPUP:
      p += ",\"type\":\"popup\"" + option + ",\"validMin\":1,\"validMax\":" + std::to_string(row.popup.num_choices) +
           ",\"sliderMin\":1,\"sliderMax\":" + std::to_string(row.popup.num_choices) +
           ",\"items\":" + ItemsJson(row.popup.items) + ",\"default\":" +
           Quoted(ItemAt(row.popup.items, row.popup.dephault).c_str());
      break;
    case PF_Param_ANGLE:
      p += ",\"type\":\"angle\"" + option + ",\"default\":" + FixedText(row.angle.dephault);
      break;
    case PF_Param_POINT:
      p += ",\"type\":\"point\"" + option + ",\"defaultPercent\":[" + FixedText(row.point.x_dephault) + "," +
           FixedText(row.point.y_dephault) + "]";
      break;
    default:
      p += ",\"type\":\"unsupported\"";
      break;
  }
  return p + "}";
}

std::string EffectJson() {
  std::string params = "{\"index\":0,\"name\":\"Input\",\"type\":\"layer\"}";
  for (const ParamRow& row : kParamTable) params += "," + ParamJson(row);
  return std::string("{\"name\":") + Quoted(kEffectName) + ",\"matchName\":" + Quoted(kMatchName) +
         ",\"category\":" + Quoted(kCategory) + ",\"version\":" + Quoted(kVersionText) +
         ",\"vortelle\":" + Quoted(VORTELLE_WEB_VERSION) + ",\"kernel\":" +
         Quoted(SimdLevelName(BestSimdLevel())) + ",\"roles\":{\"offset\":" + std::to_string(kOffset) +
         ",\"seed\":" + std::to_string(kRandomSeed) + ",\"phase\":" + std::to_string(kAnimationPhase) +
         "},\"params\":[" + params + "]}";
}

// The host's record of each parameter, filled from the table's declaration and
// the value: values[2 × id] (and values[2 × id + 1], a point's y), as a host
// passes them: float sliders as doubles, the others as whole numbers
// (angles and points in 16.16 fixed point).
void FillParams(const double* values, PF_ParamDef (&defs)[kParamCount], PF_ParamDef* (&ptrs)[kParamCount]) {
  std::memset(defs, 0, sizeof defs);
  for (ParamId id = 0; id < kParamCount; ++id) ptrs[id] = &defs[id];
  for (const ParamRow& row : kParamTable) {
    PF_ParamDef& def = defs[row.id];
    def.param_type = row.type;
    const double v = values[2 * row.id];
    switch (row.type) {
      case PF_Param_FLOAT_SLIDER: def.u.fs_d.value = v; break;
      case PF_Param_SLIDER: def.u.sd.value = static_cast<PF_ParamValue>(v); break;
      case PF_Param_POPUP: def.u.pd.value = static_cast<PF_ParamValue>(v); break;
      case PF_Param_ANGLE: def.u.ad.value = static_cast<PF_Fixed>(v); break;
      case PF_Param_POINT:
        def.u.td.x_value = static_cast<PF_Fixed>(v);
        def.u.td.y_value = static_cast<PF_Fixed>(values[2 * row.id + 1]);
        break;
      default: break;
    }
  }
}

}  // namespace
}  // namespace vortelle

extern "C" {

// The effect and its parameters as JSON, valid for the module's lifetime:
// "params" as `vortelle info --json` lists them, "kernel" the instance that
// paints, "roles" the indices of the parameters the page moves itself (the
// offset it drags, the seed explore steps, the phase a loop turns).
const char* vortelle_web_effect() {
  static const std::string json = vortelle::EffectJson();
  return json.c_str();
}

// Bytes per pixel at a depth of 8, 16 or 32 bits; 0 for any other depth.
int vortelle_web_pixel_bytes(int depth) {
  const vortelle::WorldDepth* world = vortelle::WorldDepthOfBits(depth);
  return world != nullptr ? world->bytes_per_pixel : 0;
}

// Paints rows first .. end − 1 of a width × height frame at `depth` bits, as
// the plug-in paints them into a world of that depth: `band` receives the
// rows' pixels (alpha, red, green, blue), width × pixel size bytes a row, no
// padding. `values` holds 2 × 14 numbers (see FillParams). 0 on success, else
// the render's error or −1 for a size or depth it cannot paint.
int vortelle_web_paint(const double* values, int width, int height, int depth, int first, int end,
                       unsigned char* band) {
  using namespace vortelle;
  const WorldDepth* world_depth = WorldDepthOfBits(depth);
  if (world_depth == nullptr || width <= 0 || height <= 0 || first < 0 || first > end || end > height) return -1;
  PF_ParamDef defs[kParamCount];
  PF_ParamDef* ptrs[kParamCount];
  FillParams(values, defs, ptrs);
  const std::ptrdiff_t rowbytes = static_cast<std::ptrdiff_t>(width) * world_depth->bytes_per_pixel;
  PF_LayerDef output{};
  output.width = width;
  output.height = height;
  output.rowbytes = static_cast<A_long>(rowbytes);
  // The world's row 0 lies `first` rows before the band, so row i lands at
  // band + (i − first) × rowbytes; only rows first .. end − 1 are touched.
  output.data = reinterpret_cast<PF_PixelPtr>(reinterpret_cast<std::uintptr_t>(band) -
                                        static_cast<std::uintptr_t>(first) * static_cast<std::uintptr_t>(rowbytes));
  PreparedFrame frame;
  const PF_Err err = PrepareFrame(nullptr, ptrs, &output, BestSimdLevel(), frame);
  if (err != PF_Err_NONE) return err;
  frame.depth = world_depth;  // the host's world suite would report this depth's format
  PaintRows(frame, first, end);
  return 0;
}

// How many results of the module's widest kernel instance differ, bit for
// bit, from its scalar instance's over `count` inputs (used as every argument,
// rotated), through each of the kernel's array functions: the level tests'
// check, inside the browser's own wasm. The scalar build has one instance
// and answers 0.
int vortelle_web_level_mismatches(const float* in, int count) {
  using namespace vortelle;
  const LevelKernels& wide = KernelsFor(BestSimdLevel());
  const LevelKernels& scalar = KernelsFor(SimdLevel::kScalar);
  if (&wide == &scalar || count <= 0) return 0;
  std::vector<float> wide_out(static_cast<size_t>(count) * 2), scalar_out(wide_out.size());
  float* const x = wide_out.data();
  float* const y = scalar_out.data();
  std::vector<float> rotated_inputs(static_cast<size_t>(count) * 3);
  float* const rotated = rotated_inputs.data();
  for (int i = 0; i < count; ++i)
    for (int r = 0; r < 3; ++r) rotated[r * count + i] = in[(i + 7 * (r + 1)) % count];
  const float* const in1 = rotated;
  const float* const in2 = rotated + count;
  const float* const in3 = rotated + 2 * count;
  int mismatches = 0;
  const auto compare = [&](int outputs) {
    for (int i = 0; i < count * outputs; ++i)
      if (std::memcmp(&x[i], &y[i], sizeof(float)) != 0) ++mismatches;
  };
  wide.improvedNoise4(in, in1, in2, in3, count, x);
  scalar.improvedNoise4(in, in1, in2, in3, count, y);
  compare(1);
  wide.simplexNoise4(in, in1, 17, count, x);
  scalar.simplexNoise4(in, in1, 17, count, y);
  compare(1);
  wide.sinCos(in, count, x, x + count);
  scalar.sinCos(in, count, y, y + count);
  compare(2);
  wide.atan2(in, in1, count, x);
  scalar.atan2(in, in1, count, y);
  compare(1);
  wide.pow(in, in1, count, x);
  scalar.pow(in, in1, count, y);
  compare(1);
  wide.fmod(in, in1, count, x);
  scalar.fmod(in, in1, count, y);
  compare(1);
  wide.fmodTwoPi(in, count, x);
  scalar.fmodTwoPi(in, count, y);
  compare(1);
  return mismatches;
}

}  // extern "C"
