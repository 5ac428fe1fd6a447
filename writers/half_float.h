// IEEE half floats, for the EXR writer that has no half type of its own.
#pragma once

#include <cstdint>

namespace vortelle {

// The half nearest to value, ties to even (as OpenEXR's half rounds): values
// beyond the largest half become infinity, NaN stays NaN, tiny values become
// subnormal halves or zero. Returns the half's 16 bits.
uint16_t HalfBitsOfFloat(float value);

}  // namespace vortelle
