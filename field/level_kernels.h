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
VORTELLE_INLINE typename L::F ColumnsX(float rw, int32_t column) {
  return L::ToFloat(L::Iota() + static_cast<uint32_t>(column)) * rw;
}

// A row goes in blocks of a few vectors, in two passes: the flow of every
// vector of the block, then the noises. Each vector's work is one long chain
// of dependent operations (the flow's trigonometry feeds the noise lattice);
// a pass whose iterations are short and independent lets the CPU run several
// vectors' chains at once instead of waiting on each in turn. Every lane sees
// the same operations either way. With AVX-512's 32 lanes (and 32 registers)
// one vector's chains already keep the CPU busy, and the passes only cost.
// A level may set its own count where it measures faster (Make's second
// argument).
template <class L>
inline constexpr int32_t kGrayBlockVectors = L::kCount >= 32 || L::kCount == 1 ? 1 : 4;

template <class L, int32_t kBlockVectors>
void GrayRow(const FrameConstants& frame, float y, float rw, int32_t first, int32_t count, float* gray) {
  using F = typename L::F;
  constexpr int32_t kBlock = kBlockVectors * L::kCount;
  const F row_y(y);
  if constexpr (kBlockVectors == 1) {
    for (int32_t i = 0; i < count; i += L::kCount) {
      const int32_t n = count - i < L::kCount ? count - i : L::kCount;
      const F g = fluid_kernel::Gray<L>(ColumnsX<L>(rw, first + i), row_y, frame);
      if (n == L::kCount) L::Store(gray + i, g);
      else StorePartial<L>(gray + i, g, n);
    }
  } else {
    for (int32_t start = 0; start < count; start += kBlock) {
      const int32_t in_block = count - start < kBlock ? count - start : kBlock;
      alignas(64) float flowed_x[kBlock], flowed_y[kBlock];
      for (int32_t i = 0; i < in_block; i += L::kCount) {
        const fluid_kernel::FlowedPoint<L> p = fluid_kernel::Flow<L>(ColumnsX<L>(rw, first + start + i), row_y, frame);
        L::Store(flowed_x + i, p.x), L::Store(flowed_y + i, p.y);
      }
      for (int32_t i = 0; i < in_block; i += L::kCount) {
        const int32_t n = in_block - i < L::kCount ? in_block - i : L::kCount;
        const fluid_kernel::FlowedPoint<L> p{L::Load(flowed_x + i), L::Load(flowed_y + i)};
        const F g = fluid_kernel::GrayOfFlowed<L>(ColumnsX<L>(rw, first + start + i), row_y, p, frame);
        if (n == L::kCount) L::Store(gray + start + i, g);
        else StorePartial<L>(gray + start + i, g, n);
      }
    }
  }
  LeaveWideState<L>();
}

template <class L, int32_t kBlockVectors = kGrayBlockVectors<L>>
LevelKernels Make() {
  using F = typename L::F;
  LevelKernels k{};
  k.grayRow = &GrayRow<L, kBlockVectors>;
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
