// Renders a set of frames with every kernel instance this CPU runs, forced one
// at a time, and prints a digest of each frame's bytes. It fails when an
// instance's bytes differ from the one-lane instance's, or when a pinned frame
// (tests/golden/golden_frames.h) differs from its pinned hash. Built for Linux
// and for Windows, its two outputs must be the same line for line: every
// instance of the Windows build (each compiled for its own instruction set by
// mingw-w64) paints the Linux build's bytes and the pinned frames.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "effect_api/pixel_layout.h"
#include "field/simd_level.h"
#include "render/render_frame.h"
#include "tests/fake_host/fake_host.h"
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_params.h"

namespace {

using vortelle::SimdLevel;
using vortelle::testing::FakeHost;
using vortelle::testing::MakeWorld;
using vortelle::testing::ParamSet;

uint64_t Fnv1a(const std::vector<unsigned char>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

int main() {
  const char* flows[] = {"", "directional", "swirl", "turbulence"};
  const A_long width = 333, height = 41;  // a partial vector at every row's end
  int failures = 0;
  for (A_long flow = 1; flow <= 3; ++flow) {
    ParamSet params;
    vortelle::testing::SetAwayFromDefaults(params, flow);
    for (const vortelle::WorldDepth& depth : vortelle::kWorldDepths) {
      const A_long rowbytes = width * depth.bytes_per_pixel + 8;
      std::vector<unsigned char> reference;
      for (SimdLevel level : vortelle::kSimdLevels) {
        if (!vortelle::SimdLevelSupported(level)) continue;
        std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * height, 0xCD);
        PF_LayerDef world = MakeWorld(pixels.data(), width, height, rowbytes);
        FakeHost host;
        host.pixel_format = depth.format;
        if (vortelle::RenderFrame(&host.in_data, params.array(), &world, level) != PF_Err_NONE) ++failures;
        if (level == SimdLevel::kScalar) reference = pixels;
        const bool same = pixels == reference;
        if (!same) ++failures;
        std::printf("%s %d-bit %s %016llx%s\n", flows[flow], depth.bits_per_channel, vortelle::SimdLevelName(level),
                    static_cast<unsigned long long>(Fnv1a(pixels)), same ? "" : " DIFFERS FROM SCALAR");
      }
    }
  }
  for (const vortelle::golden::GoldenFrame& frame : vortelle::golden::kGoldenFrames) {
    const A_long rowbytes = frame.width * vortelle::golden::BytesPerPixelOfDepth(frame.depth) + 8;
    for (SimdLevel level : vortelle::kSimdLevels) {
      if (!vortelle::SimdLevelSupported(level)) continue;
      std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * frame.height, 0xCD);
      PF_LayerDef world = MakeWorld(pixels.data(), frame.width, frame.height, rowbytes);
      FakeHost host;
      host.pixel_format = vortelle::golden::PixelFormatOfDepth(frame.depth);
      ParamSet params;
      vortelle::golden::SetGoldenParams(params, frame);
      if (vortelle::RenderFrame(&host.in_data, params.array(), &world, level) != PF_Err_NONE) ++failures;
      const uint64_t hash = vortelle::golden::FrameHash(pixels.data(), frame.width, frame.height, rowbytes,
                                                        frame.depth);
      if (hash != frame.hash) ++failures;
      std::printf("pinned %s %s %016llx %s\n", frame.name, vortelle::SimdLevelName(level),
                  static_cast<unsigned long long>(hash), hash == frame.hash ? "as pinned" : "NOT AS PINNED");
    }
  }
  return failures == 0 ? 0 : 1;
}
