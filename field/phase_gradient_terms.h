// The gradient noise's third term for a frame, whose z and w (the animation
// phase) are the same at every pixel.
#pragma once

namespace vortelle {

// At the corner with offsets k, l along z and w, the third term reads only
// the hash's low five bits, so 32 entries give it for every hash: ±z (z's
// offset from corner k) in row 0, ±w in the others.
// Of those five bits only bits 2 to 4 (the row and the term's sign) matter:
// byRowAndSign holds the same terms by (hash >> 2) & 7, for lanes that
// permute an 8-entry table.
struct PhaseGradientTerms {
  alignas(64) float third[2][2][32];       // [k][l][hash & 31]
  alignas(32) float byRowAndSign[2][2][8];  // [k][l][(hash >> 2) & 7]
};

// z and w: the phase's offsets from corners 0 and 1 along each axis.
PhaseGradientTerms MakePhaseGradientTerms(const float (&z)[2], const float (&w)[2]);

}  // namespace vortelle
