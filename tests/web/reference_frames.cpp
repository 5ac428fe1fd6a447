// The frames the web edition must paint byte for byte, as the plug-in binary
// paints them: the pinned frames and `count` random settings (a fixed seed,
// so every run asks the same), one JSON object a line:
//   {"name", "width", "height", "depth", "values": {option: text}, "hash"}
// The texts are what a user types (points in pixels, angles in degrees), so
// the page's own reading of them is under test too; the hash is FrameHash of
// the plug-in's frame, in hex.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "effect/effect_description.h"
#include "effect/param_table.h"
#include "host_library/effect_host.h"
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_values.h"

namespace vortelle {
namespace {

// Every double printed so that it reads back as the same double.
std::string Text(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

struct Case {
  std::string name;
  int32_t width, height;
  int depth;
  ParamValues values;  // indexed by ParamId
};

Case OfGolden(const golden::GoldenFrame& f) {
  return {f.name, f.width, f.height, f.depth, golden::WithGoldenValues(ParamValues(kParamCount), f)};
}

// Anywhere in each parameter's valid range (angles within two turns either
// way, the offset a few frames off), numbers that are not round.
Case Random(std::mt19937& rng, int n) {
  const auto uniform = [&rng](double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng); };
  const auto whole = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  const int depths[] = {8, 16, 32};
  Case c{"random_" + std::to_string(n), whole(1, 97), whole(1, 61), depths[whole(0, 2)], ParamValues(kParamCount)};
  for (const ParamRow& row : kParamTable) {
    double& v = c.values[row.id].x;
    switch (row.type) {
      case PF_Param_FLOAT_SLIDER:
        // Mostly the slider's span, sometimes anywhere valid.
        v = whole(0, 3) == 0 ? uniform(row.float_slider.valid_min, row.float_slider.valid_max)
                             : uniform(row.float_slider.slider_min, row.float_slider.slider_max);
        break;
      case PF_Param_SLIDER: v = whole(row.int_slider.valid_min, row.int_slider.valid_max); break;
      case PF_Param_POPUP: v = whole(1, row.popup.num_choices); break;
      case PF_Param_ANGLE: v = uniform(-720.0, 720.0); break;
      case PF_Param_POINT:
        v = uniform(-3.0 * c.width, 3.0 * c.width);
        c.values[row.id].y = uniform(-3.0 * c.height, 3.0 * c.height);
        break;
      default: break;
    }
  }
  return c;
}

std::string OptionOf(const char* name) {
  std::string option;
  for (const char* ch = name; *ch != '\0'; ++ch) {
    if (*ch == ' ') option += '-';
    else option += static_cast<char>(*ch >= 'A' && *ch <= 'Z' ? *ch - 'A' + 'a' : *ch);
  }
  return option;
}

void Print(const LoadedEffect& effect, const Case& c) {
  ParamValues values = DefaultValues(effect.decls, c.width, c.height);
  std::string texts;
  for (const ParamRow& row : kParamTable) {
    const ParamValue& v = c.values[row.id];
    std::string text = Text(v.x);
    if (row.type == PF_Param_POINT) text += "," + Text(v.y);
    values[row.id] = row.type == PF_Param_POINT ? v : ParamValue{v.x, 0.0};
    texts += std::string(texts.empty() ? "" : ",") + "\"" + OptionOf(row.name) + "\":\"" + text + "\"";
  }
  const PixelFrame frame = RenderEffectFrame(effect, values, c.width, c.height, c.depth);
  std::printf("{\"name\":\"%s\",\"width\":%d,\"height\":%d,\"depth\":%d,\"values\":{%s},\"hash\":\"%016llx\"}\n",
              c.name.c_str(), c.width, c.height, c.depth, texts.c_str(),
              static_cast<unsigned long long>(
                  golden::FrameHash(frame.bytes.data(), frame.width, frame.height, frame.rowbytes, frame.depth)));
}

}  // namespace
}  // namespace vortelle

int main(int argc, char** argv) {
  using namespace vortelle;
  const int count = argc > 1 ? std::atoi(argv[1]) : 30;
  const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  for (const golden::GoldenFrame& f : golden::kGoldenFrames) Print(effect, OfGolden(f));
  std::mt19937 rng(34);
  for (int n = 0; n < count; ++n) Print(effect, Random(rng, n));
  return 0;
}
