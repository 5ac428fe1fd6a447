// The host's 16.16 fixed-point numbers (PF_Fixed): angles in degrees and point
// coordinates in pixels reach the effect in this form.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace vortelle {

// Largest magnitudes a PF_Fixed can hold.
inline constexpr double kFixedMin = -32768.0;
inline constexpr double kFixedMax = 2147483647.0 / 65536.0;  // 32767.99998...

// Rounds to the nearest 1/65536, halves away from zero (the host's FLOAT2FIX).
// Empty when the value is not finite or does not fit.
inline std::optional<int32_t> ToFixed(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double scaled = std::round(value * 65536.0);
  if (scaled < -2147483648.0 || scaled > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(scaled);
}

inline double FromFixed(int32_t fixed) { return fixed / 65536.0; }

}  // namespace vortelle
