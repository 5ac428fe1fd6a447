// Builds the table of one instance of the kernel from a lane type. Included
// once by each kernel_<level>.cpp; everything here is a template over the lane
// type, so no function compiled for one level is shared with another.
#pragma once

#include <cstring>

#include "field/fluid_kernel.h"
#include "field/lane_math.h"
#include "field/noise_kernel.h"
#include "field/simd_level.h"

namespace vortelle::level_kernels {

// Every entry point ends here. Returning to code compiled for the baseline
// with the upper halves of the vector registers in use would make the
// caller's plain SSE instructions pay for a state transition (on AMD Zen as on
// Intel, about 2.5 times slower here), so the wide levels clear them, as the
// compiler does not always do on its own.
template <class L>
VORTELLE_INLINE void LeaveWideState() {
  if constexpr (requires { L::ZeroUpper(); }) L::ZeroUpper();
}

// The first `count` (< a full vector) floats at p, padded with zeros.
template <class L>
typename L::F LoadPartial(const float* p, int32_t count) {
  alignas(64) float buffer[L::kCount] = {};
  std::memcpy(buffer, p, sizeof(float) * static_cast<size_t>(count));
  return L::Load(buffer);
}

template <class L>
void StorePartial(float* p, typename L::F v, int32_t count) {
  alignas(64) float buffer[L::kCount];
  L::Store(buffer, v);
  std::memcpy(p, buffer, sizeof(float) * static_cast<size_t>(count));
}

// Applies fn to vectors of the input arrays, a partial vector at the end.
template <class L, int kInputs, int kOutputs, class Fn>
void MapArrays(const float* const (&in)[kInputs], float* const (&out)[kOutputs], int32_t count, Fn fn) {
  using F = typename L::F;
  for (int32_t i = 0; i < count; i += L::kCount) {
    const int32_t n = count - i < L::kCount ? count - i : L::kCount;
    F args[kInputs], results[kOutputs];
    for (int a = 0; a < kInputs; ++a) args[a] = n == L::kCount ? L::Load(in[a] + i) : LoadPartial<L>(in[a] + i, n);
    fn(args, results);
    for (int r = 0; r < kOutputs; ++r) {
      if (n == L::kCount) L::Store(out[r] + i, results[r]);
      else StorePartial<L>(out[r] + i, results[r], n);
    }
  }
  LeaveWideState<L>();
}

template <class L>
typename L::F GrayAt(const FrameConstants& frame, float y, float rw, int32_t column) {
  const typename L::F x = L::ToFloat(L::Iota() + static_cast<uint32_t>(column)) * rw;
  return fluid_kernel::Gray<L>(x, typename L::F(y), frame);
}

template <class L>
void GrayRow(const FrameConstants& frame, float y, float rw, int32_t first, int32_t count, float* gray) {
  for (int32_t i = 0; i < count; i += L::kCount) {
    const int32_t n = count - i < L::kCount ? count - i : L::kCount;
    const typename L::F g = GrayAt<L>(frame, y, rw, first + i);
    if (n == L::kCount) L::Store(gray + i, g);
    else StorePartial<L>(gray + i, g, n);
  }
  LeaveWideState<L>();
}

template <class L>
LevelKernels Make() {
  using F = typename L::F;
  LevelKernels k{};
  k.grayRow = &GrayRow<L>;
  k.improvedNoise4 = [](const float* x, const float* y, const float* z, const float* w, int32_t count, float* out) {
    MapArrays<L, 4, 1>({x, y, z, w}, {out}, count, [](const F* a, F* r) {
      r[0] = noise_kernel::ImprovedNoise4<L>(a[0], a[1], a[2], a[3]);
    });
  };
  k.simplexNoise4 = [](const float* x, const float* y, int32_t seed, int32_t count, float* out) {
    MapArrays<L, 2, 1>({x, y}, {out}, count, [seed](const F* a, F* r) {
      r[0] = noise_kernel::SimplexNoise4<L>(a[0], a[1], seed);
    });
  };
  k.sinCos = [](const float* x, int32_t count, float* s, float* c) {
    MapArrays<L, 1, 2>({x}, {s, c}, count, [](const F* a, F* r) { SinCos<L>(a[0], r[0], r[1]); });
  };
  k.atan2 = [](const float* y, const float* x, int32_t count, float* out) {
    MapArrays<L, 2, 1>({y, x}, {out}, count, [](const F* a, F* r) { r[0] = Atan2<L>(a[0], a[1]); });
  };
  k.pow = [](const float* base, const float* exponent, int32_t count, float* out) {
    MapArrays<L, 2, 1>({base, exponent}, {out}, count, [](const F* a, F* r) { r[0] = Pow<L>(a[0], a[1]); });
  };
  k.fmod = [](const float* x, const float* y, int32_t count, float* out) {
    MapArrays<L, 2, 1>({x, y}, {out}, count, [](const F* a, F* r) { r[0] = Fmod<L>(a[0], a[1]); });
  };
  k.fmodTwoPi = [](const float* x, int32_t count, float* out) {
    MapArrays<L, 1, 1>({x}, {out}, count, [](const F* a, F* r) { r[0] = FmodByConstant<L>(a[0], fluid_kernel::kTwoPiF); });
  };
  return k;
}

}  // namespace vortelle::level_kernels
