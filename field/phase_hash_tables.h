// The last two steps of the gradient noise's hash chain for a frame, whose z
// and w (the animation phase) are the same at every pixel.
#pragma once

#include <cstdint>

namespace vortelle {

// For each P-value u and offsets k, l along z and w: P[P[u + Z + k] + W + l],
// with Z and W the phase's lattice cells.
struct PhaseHashTables {
  uint32_t byValue[256];     // byte 2k + l of entry u
  uint8_t byOffset[4][256];  // [2k + l][u]
};

PhaseHashTables MakePhaseHashTables(uint32_t z_cell, uint32_t w_cell);

}  // namespace vortelle
