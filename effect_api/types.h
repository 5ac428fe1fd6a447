// Scalar types of the After Effects effect interface (API 13.28, Win64), and
// the opaque host types that only appear behind pointers.
//
// Our own declarations, written from layout facts measured against the host's
// published interface; nothing here comes from the host's own headers. Rules
// that keep every layout identical on Win64 and on Linux x86-64 (checked in
// layout_checks.cpp):
// - fixed-width types only (A_long is int32_t, never `long`, which is 8 bytes
//   on Linux); PF_Boolean is `char`, SPBoolean a 4-byte int;
// - plain structs with natural alignment (the SDK's pack(8) is the natural
//   alignment on x64), no bit-fields, no pragma;
// - enums and flags are int32_t typedefs plus constants, never C++ enums (GCC
//   makes an enum holding 0xFFFFFFFF unsigned, MSVC keeps every enum int).
// Names are the host's, so the code reads like any effect's.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Scalar types

typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
typedef unsigned char A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_long A_Err;
typedef int64_t A_intptr_t;
typedef uint64_t A_HandleSize;

typedef A_long PF_Err;
typedef A_FpLong PF_FpLong;
typedef A_FpShort PF_FpShort;
typedef A_long PF_Fixed;    // 16.16 fixed point
typedef A_u_long PF_UFixed;
typedef A_char PF_Boolean;  // 1 byte; not C++ bool, not SPBoolean
typedef void** PF_Handle;
typedef struct PF_ProgressInfo* PF_ProgPtr;  // opaque instance handle

typedef A_long PF_ParamIndex;
typedef A_long PF_ParamValue;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_ChangeFlags;
typedef A_short PF_ValueDisplayFlags;
typedef A_u_long PF_FSliderFlags;
typedef A_long PF_Cmd;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;
typedef A_long PF_InFlags;
typedef A_long PF_Quality;
typedef A_long PF_Field;
typedef A_long PF_WorldFlags;
typedef A_long PF_Stage;
typedef A_long PF_PixelFormat;
typedef A_long PF_ChannelMask;
typedef A_long PF_GPU_Framework;
typedef short PF_RenderOutputFlags;
typedef A_short PF_SoundChannels;
typedef A_short PF_SoundFormat;
typedef A_short PF_SoundSampleSize;
typedef A_u_long PF_PathID;

typedef int32_t SPErr;
typedef int32_t SPBoolean;  // 4 bytes on Windows, unlike PF_Boolean

// Opaque host types that only appear behind pointers in callback signatures.
struct PF_CustomUIInfo;
struct PF_UtilCallbacks;
struct PF_PluginData;
typedef void* PF_LayerAudio;
typedef void* PF_SndSamplePtr;
typedef struct PF_PluginData* PF_PluginDataPtr;
