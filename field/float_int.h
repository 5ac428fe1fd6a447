// Float-to-integer conversions with a defined result for every float.
#pragma once

#include <cstdint>

namespace vortelle {

// True when v truncates to a value a signed 32-bit integer holds. False for
// NaN, infinities and every float of magnitude 2^31 or more (except −2^31).
inline bool FitsInt32(float v) { return v >= -2147483648.0f && v < 2147483648.0f; }

// Truncation toward zero; INT32_MIN where no 32-bit integer holds the value,
// as the x86 conversion instructions answer.
inline int32_t TruncateToInt32(float v) {
  return FitsInt32(v) ? static_cast<int32_t>(v) : INT32_MIN;
}

}  // namespace vortelle
