#include "field/simplex_noise.h"

#include <bit>

#include "field/float_int.h"

namespace vortelle {

namespace {

// (√5 − 1)/4 and (5 − √5)/20, rounded to float.
constexpr float kSkew = std::bit_cast<float>(0x3E9E377Au);    // 0.309017
constexpr float kUnskew = std::bit_cast<float>(0x3E0D8369u);  // 0.1381966
constexpr float kUnskew2 = kUnskew * 2.0f;
constexpr float kUnskew3 = kUnskew * 3.0f;
constexpr float kUnskew4 = kUnskew * 4.0f;
constexpr float kRadiusSquared = 0.6f;
constexpr float kOutputScale = 27.0f;

// Entry n: zero at component n / 8, the other three −1 where bits 2, 1, 0 of n are set.
constexpr auto MakeGradients() {
  struct Table { float g[32][4]; } table{};
  for (int n = 0; n < 32; ++n) {
    int bit = 2;
    for (int axis = 0; axis < 4; ++axis) {
      if (axis == n / 8) continue;
      table.g[n][axis] = (n >> bit & 1) ? -1.0f : 1.0f;
      --bit;
    }
  }
  return table;
}
constexpr auto kGradientTable = MakeGradients();

struct Corner {
  float x, y, z, w;     // position relative to the corner
  int32_t i, j, k, l;   // the corner's cell indices
};

float Contribution(const Corner& c, int32_t seed) {
  const float t = kRadiusSquared - c.x * c.x - c.y * c.y - c.z * c.z - c.w * c.w;
  if (!(t >= 0.0f)) return 0.0f;  // outside the falloff, or NaN
  const float t2 = t * t;
  const float t4 = t2 * t2;
  const float* g = SimplexGradients[SimplexCornerHash(seed, c.i, c.j, c.k, c.l)];
  const float dot = (c.z * g[2] + c.w * g[3]) + (c.y * g[1] + c.x * g[0]);
  return dot * t4;
}

}  // namespace

const float SimplexGradients[32][4] = {
#define ROW(n) {kGradientTable.g[n][0], kGradientTable.g[n][1], kGradientTable.g[n][2], kGradientTable.g[n][3]}
    ROW(0),  ROW(1),  ROW(2),  ROW(3),  ROW(4),  ROW(5),  ROW(6),  ROW(7),
    ROW(8),  ROW(9),  ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15),
    ROW(16), ROW(17), ROW(18), ROW(19), ROW(20), ROW(21), ROW(22), ROW(23),
    ROW(24), ROW(25), ROW(26), ROW(27), ROW(28), ROW(29), ROW(30), ROW(31),
#undef ROW
};

int32_t SimplexFloor(float v) {
  const uint32_t n = static_cast<uint32_t>(TruncateToInt32(v));
  return static_cast<int32_t>(v > 0.0f ? n : n - 1u);
}

int32_t SimplexCornerHash(int32_t seed, int32_t i, int32_t j, int32_t k, int32_t l) {
  const uint32_t h = static_cast<uint32_t>(seed) * 198491317u + static_cast<uint32_t>(i) * 374761393u +
                     static_cast<uint32_t>(j) * 668265263u + static_cast<uint32_t>(k) * 2147483647u +
                     static_cast<uint32_t>(l) * 1274126177u;
  return static_cast<int32_t>((h ^ (h >> 13)) & 31u);
}

float SimplexNoise4(float x, float y, int32_t seed) {
  // The point is (x, y, 0, 1).
  const float s = ((x + y) + 1.0f) * kSkew;
  const int32_t i = SimplexFloor(x + s), j = SimplexFloor(y + s), k = SimplexFloor(s),
                l = SimplexFloor(s + 1.0f);
  const uint32_t cell_sum = static_cast<uint32_t>(i) + static_cast<uint32_t>(j) +
                            static_cast<uint32_t>(k) + static_cast<uint32_t>(l);
  const float u = static_cast<float>(static_cast<int32_t>(cell_sum)) * kUnskew;
  const float x0 = x - (static_cast<float>(i) - u);
  const float y0 = y - (static_cast<float>(j) - u);
  const float z0 = u - static_cast<float>(k);
  const float w0 = 1.0f - (static_cast<float>(l) - u);

  // Rank the relative coordinates; ties go to the later axis.
  int rx = 0, ry = 0, rz = 0, rw = 0;
  (x0 > y0 ? rx : ry)++;
  (x0 > z0 ? rx : rz)++;
  (x0 > w0 ? rx : rw)++;
  (y0 > z0 ? ry : rz)++;
  (y0 > w0 ? ry : rw)++;
  (z0 > w0 ? rz : rw)++;

  // Corners 1..3 step along the one, two and three highest-ranked axes.
  auto corner = [&](int rank, float offset) {
    const int32_t oi = rx >= rank, oj = ry >= rank, ok = rz >= rank, ol = rw >= rank;
    return Corner{x0 - static_cast<float>(oi) + offset, y0 - static_cast<float>(oj) + offset,
                  z0 - static_cast<float>(ok) + offset, w0 - static_cast<float>(ol) + offset,
                  static_cast<int32_t>(static_cast<uint32_t>(i) + oi),
                  static_cast<int32_t>(static_cast<uint32_t>(j) + oj),
                  static_cast<int32_t>(static_cast<uint32_t>(k) + ok),
                  static_cast<int32_t>(static_cast<uint32_t>(l) + ol)};
  };
  const Corner c0{x0, y0, z0, w0, i, j, k, l};
  const Corner c4{x0 + kUnskew4 - 1.0f, y0 + kUnskew4 - 1.0f, z0 + kUnskew4 - 1.0f,
                  w0 + kUnskew4 - 1.0f,
                  static_cast<int32_t>(static_cast<uint32_t>(i) + 1u),
                  static_cast<int32_t>(static_cast<uint32_t>(j) + 1u),
                  static_cast<int32_t>(static_cast<uint32_t>(k) + 1u),
                  static_cast<int32_t>(static_cast<uint32_t>(l) + 1u)};
  const float n0 = Contribution(c0, seed);
  const float n1 = Contribution(corner(3, kUnskew), seed);
  const float n2 = Contribution(corner(2, kUnskew2), seed);
  const float n3 = Contribution(corner(1, kUnskew3), seed);
  const float n4 = Contribution(c4, seed);
  return (((n3 + n4) + n2) + (n1 + n0)) * kOutputScale;
}

}  // namespace vortelle
