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

// Writes n pixels (n <= kCount) of gray values g at dst.
template <class L>
void WritePixels(typename L::F g, PixelLayout layout, int32_t n, unsigned char* dst) {
  using I = typename L::I;
  alignas(64) uint32_t words[L::kCount], more[L::kCount];
  alignas(64) float grays[L::kCount];
  switch (layout) {
    case PixelLayout::kArgbFloat:
      if constexpr (requires { L::StoreArgbFloat(dst, g); }) {
        if (n == L::kCount) return L::StoreArgbFloat(dst, g);
      }
      L::Store(grays, g);
      for (int32_t k = 0; k < n; ++k) {
        const float pixel[4] = {1.0f, grays[k], grays[k], grays[k]};
        std::memcpy(dst + 16 * k, pixel, sizeof pixel);
      }
      return;
    case PixelLayout::kArgb16: {
      // trunc(c × 32768 + 0.5) held to 0..32768; alpha 1 gives 32768.
      I v = L::Truncate(g * 32768.0f + 0.5f);
      v = L::Select(L::GreaterSigned(I(0u), v), I(0u), v);
      v = L::Select(L::GreaterSigned(v, I(32768u)), I(32768u), v);
      if constexpr (requires { L::StoreArgb16(dst, v); }) {
        if (n == L::kCount) return L::StoreArgb16(dst, v);
      }
      L::Store(words, (v << 16) | 0x8000u);  // alpha, red
      L::Store(more, (v << 16) | v);         // green, blue
      for (int32_t k = 0; k < n; ++k) {
        std::memcpy(dst + 8 * k, &words[k], 4);
        std::memcpy(dst + 8 * k + 4, &more[k], 4);
      }
      return;
    }
    default: {
      // trunc(c × 255), alpha 255.
      const I v = L::Truncate(g * 255.0f);
      const I pixel = ((v << 8) | (v << 16)) | ((v << 24) | 0xFFu);
      if (n == L::kCount) {
        L::Store(reinterpret_cast<uint32_t*>(dst), pixel);
      } else {
        L::Store(words, pixel);
        std::memcpy(dst, words, 4 * static_cast<size_t>(n));
      }
      return;
    }
  }
}

template <class L>
void RenderRow(const FrameConstants& frame, float y, float rw, int32_t width, PixelLayout layout, void* row) {
  const int32_t bytes_per_pixel = layout == PixelLayout::kArgbFloat ? 16 : layout == PixelLayout::kArgb16 ? 8 : 4;
  unsigned char* const start = static_cast<unsigned char*>(row);
  for (int32_t j = 0; j < width; j += L::kCount) {
    const int32_t n = width - j < L::kCount ? width - j : L::kCount;
    WritePixels<L>(GrayAt<L>(frame, y, rw, j), layout, n, start + static_cast<size_t>(j) * bytes_per_pixel);
  }
  LeaveWideState<L>();
}

template <class L>
LevelKernels Make() {
  using F = typename L::F;
  LevelKernels k{};
  k.renderRow = &RenderRow<L>;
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
  k.remainder = [](const float* x, const float* y, int32_t count, float* out) {
    MapArrays<L, 2, 1>({x, y}, {out}, count, [](const F* a, F* r) { r[0] = Remainder<L>(a[0], a[1]); });
  };
  return k;
}

}  // namespace vortelle::level_kernels
