// Whole frames pinned by a hash of their bytes. The other frame tests compare
// the kernel instances with one another and the Windows build with the Linux
// one; these say what every one of them must paint. The table covers each flow
// type and depth, odd sizes (one column, one row), angles and scales that are
// not round, seeds, offsets, phases off whole degrees and both ends of the
// valid ranges.
//
// One table for every check: the Linux render tests (each kernel level), the
// host library over the plug-in binary, and the Windows drivers under Wine.
// A hash changes only when the picture does; never update one without knowing
// why the frame changed.
//
// No test framework and no host types here: the Windows drivers include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect_api/pixel_layout.h"

namespace vortelle::golden {

// A frame as a user sets it up: the effect's thirteen values in their user
// units, the size and depth, and the pinned hash of its pixels.
struct GoldenFrame {
  const char* name;   // letters, digits and underscores (a test name)
  int32_t width, height;
  int depth;          // bits per channel: 8, 16 or 32 (float)
  double offsetX, offsetY;  // layer pixels, whole 1/65536ths (the host's fixed point)
  double scale, baseNoiseScale;
  int32_t flowType;   // popup item: 1 Directional, 2 Swirl, 3 Turbulence
  double flowAngle;   // degrees, whole 1/65536ths
  double flowStrength, flowScale, maximumSharpness, sharpnessDensity, sharpnessMapScale, contrast;
  int32_t seed;
  double animationPhase;  // degrees, whole 1/65536ths
  uint64_t hash;          // FrameHash of the rendered frame
};

// Sliders take doubles as they are; the valid minimum 0.1 is declared as a
// float, so the hostile frames use 0.1f. The float frames with small seeds
// keep the lowest bits of the noise lookups, where the seed is added to
// coordinates near one half: with a seed in the thousands the additions'
// roundings vanish in the sum, with 3 or 17 they show.
inline constexpr GoldenFrame kGoldenFrames[] = {
    {.name = "directional_37x23_8bit", .width = 37, .height = 23, .depth = 8,
     .offsetX = 10.25, .offsetY = -3.5, .scale = 3.7, .baseNoiseScale = 1.3, .flowType = 1,
     .flowAngle = 13.5, .flowStrength = 4.2, .flowScale = 2.1, .maximumSharpness = 0.6,
     .sharpnessDensity = 0.35, .sharpnessMapScale = 3.3, .contrast = 1.7, .seed = 4242,
     .animationPhase = 123.5, .hash = 0x6c5ae99ca1684d9c},
    {.name = "swirl_37x23_float", .width = 37, .height = 23, .depth = 32,
     .offsetX = -7.5, .offsetY = 12.75, .scale = 6.3, .baseNoiseScale = 2.9, .flowType = 2,
     .flowAngle = 25.5, .flowStrength = 2.75, .flowScale = 4.6, .maximumSharpness = 0.7,
     .sharpnessDensity = 0.65, .sharpnessMapScale = 1.7, .contrast = 1.6, .seed = 17,
     .animationPhase = 200.25, .hash = 0x587a9b53468e016d},
    {.name = "turbulence_64x5_16bit", .width = 64, .height = 5, .depth = 16,
     .offsetX = 3.25, .offsetY = 1.5, .scale = 7.9, .baseNoiseScale = 0.7, .flowType = 3,
     .flowAngle = 51.0, .flowStrength = 5.5, .flowScale = 3.1, .maximumSharpness = 0.45,
     .sharpnessDensity = 0.2, .sharpnessMapScale = 2.6, .contrast = 0.85, .seed = 987,
     .animationPhase = 77.75, .hash = 0x6cf0f78b469f47f9},
    {.name = "directional_1x17_float", .width = 1, .height = 17, .depth = 32,
     .offsetX = 0.5, .offsetY = -2.25, .scale = 2.2, .baseNoiseScale = 3.4, .flowType = 1,
     .flowAngle = -13.5, .flowStrength = 1.9, .flowScale = 6.7, .maximumSharpness = 0.3,
     .sharpnessDensity = 0.8, .sharpnessMapScale = 4.1, .contrast = 1.15, .seed = 3,
     .animationPhase = 333.75, .hash = 0x48d00cf957d3669e},
    {.name = "swirl_64x5_8bit", .width = 64, .height = 5, .depth = 8,
     .offsetX = -20.75, .offsetY = 4.0, .scale = 4.4, .baseNoiseScale = 1.9, .flowType = 2,
     .flowAngle = 51.0, .flowStrength = 3.6, .flowScale = 8.3, .maximumSharpness = 0.7,
     .sharpnessDensity = 0.5, .sharpnessMapScale = 0.9, .contrast = 3.1, .seed = 9001,
     .animationPhase = 45.5, .hash = 0x96a046f9d2a8b158},
    {.name = "turbulence_41x1_float", .width = 41, .height = 1, .depth = 32,
     .offsetX = 6.0, .offsetY = -0.75, .scale = 5.3, .baseNoiseScale = 2.3, .flowType = 3,
     .flowAngle = 25.5, .flowStrength = 6.1, .flowScale = 1.3, .maximumSharpness = 0.55,
     .sharpnessDensity = 0.95, .sharpnessMapScale = 2.9, .contrast = 1.45, .seed = 2718,
     .animationPhase = 281.25, .hash = 0x81c627e12708384a},
    {.name = "swirl_13x7_16bit", .width = 13, .height = 7, .depth = 16,
     .offsetX = 1.75, .offsetY = 2.5, .scale = 9.7, .baseNoiseScale = 5.9, .flowType = 2,
     .flowAngle = -411.5, .flowStrength = 7.3, .flowScale = 0.6, .maximumSharpness = 0.15,
     .sharpnessDensity = 0.05, .sharpnessMapScale = 6.2, .contrast = 0.4, .seed = 555,
     .animationPhase = -97.5, .hash = 0x712e44abb299ab06},
    // Every slider at the top of its valid range, the angles and the offset
    // near the ends of the host's fixed point.
    {.name = "hostile_high_29x13_16bit", .width = 29, .height = 13, .depth = 16,
     .offsetX = -32768.0, .offsetY = 32767.75, .scale = 100.0, .baseNoiseScale = 100.0, .flowType = 2,
     .flowAngle = 32767.5, .flowStrength = 100.0, .flowScale = 100.0, .maximumSharpness = 1.0,
     .sharpnessDensity = 1.0, .sharpnessMapScale = 100.0, .contrast = 5.0, .seed = 9999,
     .animationPhase = -32768.0, .hash = 0xd782c9cd863c9d78},
    // Every slider at the bottom of its valid range.
    {.name = "hostile_low_29x13_float", .width = 29, .height = 13, .depth = 32,
     .offsetX = 32767.5, .offsetY = -32767.25, .scale = 0.1f, .baseNoiseScale = 0.1f, .flowType = 3,
     .flowAngle = -32767.25, .flowStrength = 0.0, .flowScale = 0.1f, .maximumSharpness = 0.0,
     .sharpnessDensity = 0.0, .sharpnessMapScale = 0.1f, .contrast = 0.0, .seed = 0,
     .animationPhase = 32767.75, .hash = 0xde279d17ef24f000},
};

inline constexpr int BytesPerPixelOfDepth(int depth) { return WorldDepthOfBits(depth)->bytes_per_pixel; }

// FNV-1a, 64 bits, over each row's pixel bytes (width × pixel size, not the
// padding after them), top row first.
inline uint64_t FrameHash(const unsigned char* data, int32_t width, int32_t height, std::ptrdiff_t rowbytes,
                          int depth) {
  const std::ptrdiff_t pixel_bytes = static_cast<std::ptrdiff_t>(width) * BytesPerPixelOfDepth(depth);
  uint64_t h = 14695981039346656037ull;
  for (int32_t i = 0; i < height; ++i) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(i) * rowbytes;
    for (std::ptrdiff_t b = 0; b < pixel_bytes; ++b) h = (h ^ row[b]) * 1099511628211ull;
  }
  return h;
}

// The host's 16.16 fixed point of a value the table holds exactly.
inline constexpr int32_t ExactFixed(double v) { return static_cast<int32_t>(v * 65536.0); }

inline constexpr bool FitsFixedExactly(double v) {
  const double scaled = v * 65536.0;
  return scaled >= -2147483648.0 && scaled <= 2147483647.0 &&
         scaled == static_cast<double>(static_cast<int64_t>(scaled));
}

inline constexpr bool TableIsExactInFixedPoint() {
  for (const GoldenFrame& f : kGoldenFrames)
    if (!FitsFixedExactly(f.offsetX) || !FitsFixedExactly(f.offsetY) || !FitsFixedExactly(f.flowAngle) ||
        !FitsFixedExactly(f.animationPhase))
      return false;
  return true;
}
static_assert(TableIsExactInFixedPoint(), "offsets and angles must be whole 1/65536ths within the fixed range");

}  // namespace vortelle::golden
