#include "field/improved_noise.h"

#include "field/field_params.h"
#include "field/float_int.h"

namespace vortelle {

const int32_t NoisePermutation[512] = {
#define VORTELLE_PERMUTATION                                                                     \
  151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69,   \
      142, 8, 99, 37, 240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252,  \
      219, 203, 117, 35, 11, 32, 57, 177, 33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, \
      68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146, 158, 231, 83, 111, 229, 122, 60,     \
      211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25, 63, 161, 1,   \
      216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86,   \
      164, 100, 109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118,    \
      126, 255, 82, 85, 212, 207, 206, 59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, \
      213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153, 101, 155, 167, 43, 172, 9, 129, 22, 39, \
      253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246, 97, 228, 251, 34,  \
      242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49,  \
      192, 214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254,   \
      138, 236, 205, 93, 222, 114, 67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180
    VORTELLE_PERMUTATION, VORTELLE_PERMUTATION
#undef VORTELLE_PERMUTATION
};

float QuinticFade(float t) {
  float poly = t * 6.0f;
  poly = poly - 15.0f;
  poly = poly * t;
  poly = poly + 10.0f;
  poly = poly * t;
  return poly * (t * t);
}

float ImprovedGrad4(int32_t hash, float x, float y, float z, float w) {
  const int32_t h = hash & 31;
  float first, second, third;
  switch (h >> 3) {
    case 0: first = x, second = y, third = z; break;
    case 1: first = x, second = y, third = w; break;
    case 2: first = x, second = z, third = w; break;
    default: first = y, second = z, third = w; break;
  }
  if (h & 1) first = -first;
  if (h & 2) second = -second;
  if (h & 4) third = -third;
  return (first + second) + third;
}

namespace {

struct LatticeCoordinate {
  int32_t index;   // floor modulo 256
  float fraction;  // p − floor(p), in 0..1 (exactly 1 for tiny negatives)
};

// Floor through a truncating conversion that is only made where it is
// defined: NaN, infinities and |p| ≥ 2^31 (all whole) keep p as their floor
// and take index 0, so their fraction is NaN or 0.
LatticeCoordinate ToLattice(float p) {
  float floor = p;
  int32_t whole = 0;
  if (FitsInt32(p)) {
    whole = static_cast<int32_t>(p);
    if (static_cast<float>(whole) != p) {
      if (p < 0.0f) whole -= 1;  // |p| < 2^23 here, so no overflow
      floor = static_cast<float>(whole);
    }
  }
  return {whole & 255, p - floor};
}

}  // namespace

float ImprovedNoise4(float x, float y, float z, float w) {
  const LatticeCoordinate lx = ToLattice(x), ly = ToLattice(y), lz = ToLattice(z),
                          lw = ToLattice(w);
  const float fx = lx.fraction, fy = ly.fraction, fz = lz.fraction, fw = lw.fraction;
  const float ux = QuinticFade(fx), uy = QuinticFade(fy), uz = QuinticFade(fz),
              uw = QuinticFade(fw);

  const int32_t* P = NoisePermutation;
  const int32_t X = lx.index, Y = ly.index, Z = lz.index, W = lw.index;
  const int32_t A = P[X] + Y, B = P[X + 1] + Y;
  const int32_t AA = P[A] + Z, AB = P[A + 1] + Z, BA = P[B] + Z, BB = P[B + 1] + Z;
  const int32_t AAA = P[AA] + W, AAB = P[AA + 1] + W, ABA = P[AB] + W, ABB = P[AB + 1] + W;
  const int32_t BAA = P[BA] + W, BAB = P[BA + 1] + W, BBA = P[BB] + W, BBB = P[BB + 1] + W;

  // Offsets from the corners at 1 along each axis.
  const float gx = fx - 1.0f, gy = fy - 1.0f, gz = fz - 1.0f, gw = fw - 1.0f;

  // Blend along x, then y, then z, for each offset along w.
  auto blend_xyz = [&](int32_t l, float ow) {
    const float e00 = Lerp(ImprovedGrad4(P[AAA + l], fx, fy, fz, ow),
                           ImprovedGrad4(P[BAA + l], gx, fy, fz, ow), ux);
    const float e10 = Lerp(ImprovedGrad4(P[ABA + l], fx, gy, fz, ow),
                           ImprovedGrad4(P[BBA + l], gx, gy, fz, ow), ux);
    const float e01 = Lerp(ImprovedGrad4(P[AAB + l], fx, fy, gz, ow),
                           ImprovedGrad4(P[BAB + l], gx, fy, gz, ow), ux);
    const float e11 = Lerp(ImprovedGrad4(P[ABB + l], fx, gy, gz, ow),
                           ImprovedGrad4(P[BBB + l], gx, gy, gz, ow), ux);
    return Lerp(Lerp(e00, e10, uy), Lerp(e01, e11, uy), uz);
  };
  return Lerp(blend_xyz(0, fw), blend_xyz(1, gw), uw);
}

}  // namespace vortelle
