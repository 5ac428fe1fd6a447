// The last steps of the gradient noise's hash chain for a frame, whose z and
// w (the animation phase) are the same at every pixel.
#pragma once

#include <cstdint>

namespace vortelle {

// For each P-value u and offsets k, l along z and w: P[P[u + Z + k] + W + l],
// with Z and W the phase's lattice cells. byCell goes one step further back:
// its entry v holds those four hashes for u = P[v], so that P[X + i] + Y + j
// (at most 511) reads them without the step that looks u up.
struct PhaseHashTables {
  uint8_t byOffset[4][256];  // [2k + l][u]
  uint32_t byCell[512];      // byte 2k + l of entry v, for u = P[v]
};

PhaseHashTables MakePhaseHashTables(uint32_t z_cell, uint32_t w_cell);

}  // namespace vortelle
