// Pixels, worlds (PF_LayerDef = PF_EffectWorld) and pixel formats.
#pragma once

#include "effect_api/types.h"
#include "effect_api/small_records.h"

struct PF_Pixel {  // 8 bpc, alpha first
  A_u_char alpha;
  A_u_char red;
  A_u_char green;
  A_u_char blue;
};
typedef PF_Pixel PF_Pixel8;
typedef PF_Pixel PF_UnionablePixel;

struct PF_Pixel16 {  // 16 bpc, channels 0..32768 (not 65535)
  A_u_short alpha;
  A_u_short red;
  A_u_short green;
  A_u_short blue;
};

struct PF_PixelFloat {  // 32-bit float, white is 1.0
  PF_FpShort alpha;
  PF_FpShort red;
  PF_FpShort green;
  PF_FpShort blue;
};
typedef PF_PixelFloat PF_Pixel32;

typedef PF_Pixel* PF_PixelPtr;

// ---------------------------------------------------------------------------
// The world (PF_LayerDef = PF_EffectWorld). Step rows by rowbytes: it may
// include padding past width × pixel size.

struct PF_LayerDef {
  void* reserved0;
  void* reserved1;
  PF_WorldFlags world_flags;
  PF_PixelPtr data;
  A_long rowbytes;
  A_long width;
  A_long height;
  PF_UnionableRect extent_hint;
  void* platform_ref;
  A_long reserved_long1;
  void* reserved_long4;
  PF_RationalScale pix_aspect_ratio;
  void* reserved_long2;
  A_long origin_x;
  A_long origin_y;
  A_long reserved_long3;
  A_long dephault;
};
typedef PF_LayerDef PF_EffectWorld;

// World flags and channel white points.
inline constexpr PF_WorldFlags PF_WorldFlag_DEEP = 1;
inline constexpr PF_WorldFlags PF_WorldFlag_WRITEABLE = 2;
inline constexpr int PF_MAX_CHAN8 = 255;
inline constexpr int PF_HALF_CHAN8 = 128;
inline constexpr int PF_MAX_CHAN16 = 32768;  // not 65535
inline constexpr int PF_HALF_CHAN16 = 16384;

// Pixel formats. The host builds them with the FIRST character in the LOW
// byte (MAKE_PIXEL_FORMAT_FOURCC), so they read in order in memory; this is
// not the C multi-character literal ('argb' is BGRA32's value).
constexpr PF_PixelFormat MakePixelFormatFourCC(char c0, char c1, char c2, char c3) {
  return static_cast<PF_PixelFormat>(static_cast<uint32_t>(static_cast<unsigned char>(c0)) |
                                     static_cast<uint32_t>(static_cast<unsigned char>(c1)) << 8 |
                                     static_cast<uint32_t>(static_cast<unsigned char>(c2)) << 16 |
                                     static_cast<uint32_t>(static_cast<unsigned char>(c3)) << 24);
}
inline constexpr PF_PixelFormat PF_PixelFormat_ARGB32 = 0x62677261;   // "argb", 8 bpc
inline constexpr PF_PixelFormat PF_PixelFormat_ARGB64 = 0x36316561;   // "ae16", 16 bpc
inline constexpr PF_PixelFormat PF_PixelFormat_ARGB128 = 0x32336561;  // "ae32", float
inline constexpr PF_PixelFormat PF_PixelFormat_INVALID = 0x66646162;  // "badf"
inline constexpr PF_PixelFormat PF_PixelFormat_GPU_BGRA128 = 0x41444340;  // "@CDA"
inline constexpr PF_PixelFormat PF_PixelFormat_BGRA32 = 0x61726762;   // "bgra", Premiere
inline constexpr PF_PixelFormat PF_PixelFormat_VUYA32 = 0x61797576;   // "vuya", Premiere
