// The picture the colour fake plug-in paints: every channel different, and
// different from pixel to pixel, with alpha below full, so a writer that
// swaps channels, drops alpha or mirrors rows is caught. Shared by the fake
// plug-in and the tests that read its files back.
#pragma once

#include <cstdint>

namespace vortelle::test {

// Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y), 8-bit.
inline uint8_t FakeColor8(int c, int x, int y) {
  switch (c) {
    case 0: return static_cast<uint8_t>(128 + (x + 2 * y) % 128);
    case 1: return static_cast<uint8_t>((x * 37 + y * 11) % 256);
    case 2: return static_cast<uint8_t>((x * 5 + y * 53 + 85) % 256);
    default: return static_cast<uint8_t>((x * 19 + y * 3 + 170) % 256);
  }
}

// The same in a 16-bit world (0..32768) and a float world (0..1).
inline uint16_t FakeColor16(int c, int x, int y) {
  return static_cast<uint16_t>((FakeColor8(c, x, y) * 32768u + 127u) / 255u);
}
inline float FakeColorFloat(int c, int x, int y) { return FakeColor8(c, x, y) / 255.0f; }

}  // namespace vortelle::test
