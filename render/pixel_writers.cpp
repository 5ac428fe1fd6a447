#include "render/pixel_writers.h"

#include <cstring>

// Every x86-64 compiler defines __SSE2__; the web module's scalar build (wasm
// without SIMD128) does not, and writes every pixel through the one-at-a-time
// form, which gives the same bytes.
#if defined(__SSE2__)
#include <emmintrin.h>
#define VORTELLE_PIXELS_SSE2 1
#endif


namespace vortelle {

namespace {

constexpr float kWhite8 = kWorld8.white;
constexpr float kWhite16 = kWorld16.white;

// Four pixels at a time with SSE2, the x86-64 baseline, so one copy serves
// every kernel level; the last count % 4 pixels go one at a time. Both forms
// clamp before converting: max(v, 0) takes 0 for NaN, as !(v > 0) does.

A_u_char ToChannel8(float g) {
  const float v = g * kWhite8;
  if (!(v > 0.0f)) return 0;
  if (v >= kWhite8) return PF_MAX_CHAN8;
  return static_cast<A_u_char>(static_cast<int32_t>(v));
}

A_u_short ToChannel16(float g) {
  const float v = g * kWhite16 + 0.5f;
  if (!(v > 0.0f)) return 0;
  if (v >= kWhite16) return PF_MAX_CHAN16;
  return static_cast<A_u_short>(static_cast<int32_t>(v));
}

#if VORTELLE_PIXELS_SSE2
__m128i ToChannels(__m128 v, float white) {
  return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(white)));
}
#endif

void WriteGray8(const float* gray, int32_t count, unsigned char* dst) {
  int32_t k = 0;
#if VORTELLE_PIXELS_SSE2
  for (; k + 4 <= count; k += 4) {
    const __m128i c = ToChannels(_mm_mul_ps(_mm_loadu_ps(gray + k), _mm_set1_ps(kWhite8)), kWhite8);
    // Bytes alpha, red, green, blue: 255 | c << 8 | c << 16 | c << 24.
    const __m128i pixels = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(c, 8), _mm_slli_epi32(c, 16)),
                                        _mm_or_si128(_mm_slli_epi32(c, 24), _mm_set1_epi32(0xFF)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * k), pixels);
  }
#endif
  for (; k < count; ++k) {
    const A_u_char c = ToChannel8(gray[k]);
    const PF_Pixel p{PF_MAX_CHAN8, c, c, c};
    std::memcpy(dst + 4 * k, &p, sizeof p);
  }
}

void WriteGray16(const float* gray, int32_t count, unsigned char* dst) {
  int32_t k = 0;
#if VORTELLE_PIXELS_SSE2
  for (; k + 4 <= count; k += 4) {
    const __m128 v = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(gray + k), _mm_set1_ps(kWhite16)), _mm_set1_ps(0.5f));
    const __m128i c = ToChannels(v, kWhite16);
    // Each pixel is two 32-bit words: (alpha, red) and (green, blue).
    const __m128i alpha_red = _mm_or_si128(_mm_slli_epi32(c, 16), _mm_set1_epi32(PF_MAX_CHAN16));
    const __m128i green_blue = _mm_or_si128(_mm_slli_epi32(c, 16), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * k), _mm_unpacklo_epi32(alpha_red, green_blue));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * k + 16), _mm_unpackhi_epi32(alpha_red, green_blue));
  }
#endif
  for (; k < count; ++k) {
    const A_u_short c = ToChannel16(gray[k]);
    const PF_Pixel16 p{PF_MAX_CHAN16, c, c, c};
    std::memcpy(dst + 8 * k, &p, sizeof p);
  }
}

void WriteGrayFloat(const float* gray, int32_t count, unsigned char* dst) {
  int32_t k = 0;
#if VORTELLE_PIXELS_SSE2
  const __m128 one = _mm_set1_ps(kWorldFloat.white);
  for (; k + 4 <= count; k += 4) {
    const __m128 g = _mm_loadu_ps(gray + k);
    // {1, g, g, g}: the gray value in all four lanes, then 1 in the first.
    _mm_storeu_ps(reinterpret_cast<float*>(dst + 16 * k), _mm_move_ss(_mm_shuffle_ps(g, g, 0x00), one));
    _mm_storeu_ps(reinterpret_cast<float*>(dst + 16 * k + 16), _mm_move_ss(_mm_shuffle_ps(g, g, 0x55), one));
    _mm_storeu_ps(reinterpret_cast<float*>(dst + 16 * k + 32), _mm_move_ss(_mm_shuffle_ps(g, g, 0xAA), one));
    _mm_storeu_ps(reinterpret_cast<float*>(dst + 16 * k + 48), _mm_move_ss(_mm_shuffle_ps(g, g, 0xFF), one));
  }
#endif
  for (; k < count; ++k) {
    const PF_PixelFloat p{kWorldFloat.white, gray[k], gray[k], gray[k]};
    std::memcpy(dst + 16 * k, &p, sizeof p);
  }
}

}  // namespace

void WriteGrayPixels(const WorldDepth& depth, const float* gray, int32_t count, void* dst) {
  unsigned char* const bytes = static_cast<unsigned char*>(dst);
  if (depth.bits_per_channel == kWorldFloat.bits_per_channel) return WriteGrayFloat(gray, count, bytes);
  if (depth.bits_per_channel == kWorld16.bits_per_channel) return WriteGray16(gray, count, bytes);
  WriteGray8(gray, count, bytes);
}

}  // namespace vortelle
