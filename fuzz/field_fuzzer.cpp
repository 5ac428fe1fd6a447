// Fuzzes the noises and the field sampler with arbitrary floats and seeds:
// NaN, infinities, denormals and huge values must not crash or trip a
// sanitizer, and every gray value must lie in [0, 1].
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "field/fluid_field.h"
#include "field/improved_noise.h"
#include "field/simplex_noise.h"

namespace {

// Reads the input as a stream of 32-bit words; missing bytes read as zero.
struct Words {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint32_t Next() {
    uint32_t word = 0;
    const size_t n = size - at < 4 ? size - at : 4;
    std::memcpy(&word, data + at, n);
    at += n;
    return word;
  }
  float NextFloat() {
    const uint32_t word = Next();
    float v;
    std::memcpy(&v, &word, sizeof v);
    return v;
  }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortelle;
  Words in{data, size};

  const float x = in.NextFloat(), y = in.NextFloat(), z = in.NextFloat(), w = in.NextFloat();
  const float improved = ImprovedNoise4(x, y, z, w);
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
  Require(finite ? std::fabs(improved) <= 1.537f : std::isnan(improved));

  const int32_t seed = static_cast<int32_t>(in.Next());
  const float simplex = SimplexNoise4(x, y, seed);
  Require(std::isfinite(simplex));
  if (!std::isfinite(x) || !std::isfinite(y)) Require(simplex == 0.0f);

  FieldParams p;
  p.baseNoiseScale = in.NextFloat();
  p.flowScale = in.NextFloat();
  p.sharpnessMapScale = in.NextFloat();
  p.flowType = static_cast<FlowType>(in.Next());
  p.flowAngle = in.NextFloat();
  p.flowStrength = in.NextFloat();
  p.maximumSharpness = in.NextFloat();
  p.sharpnessDensity = in.NextFloat();
  p.contrastGain = in.NextFloat();
  p.randomSeed = seed;
  p.scale = in.NextFloat();
  p.animationPhase = in.NextFloat();
  p.offsetX = in.NextFloat();
  p.offsetY = in.NextFloat();
  const float gray = SampleFluidField(z, w, p);
  Require(gray >= 0.0f && gray <= 1.0f);
  return 0;
}
