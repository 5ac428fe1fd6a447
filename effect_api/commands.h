// Commands, entry points, error codes, output flags and the version word.
#pragma once

#include "effect_api/types.h"
#include "effect_api/command_records.h"
#include "effect_api/suites.h"

// Entry points

// EffectMain's type.
typedef PF_Err (*PF_FilterProc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                PF_ParamDef* params[], PF_LayerDef* output, void* extra);

// The registration callback the host hands to PluginDataEntryFunction.
typedef A_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char* inNamePtr,
                                 const A_u_char* inMatchNamePtr, const A_u_char* inCategoryPtr,
                                 const A_u_char* inEntryPointNamePtr, A_long inkind,
                                 A_long inApiVersionMajor, A_long inApiVersionMinor,
                                 A_long inReservedInfo);

// The host calls a function of this type at load time. The function describes an effect by calling
// inPluginDataCallBackPtr and passing inPtr back as the first argument, so inPtr is a token to
// hand on rather than data to read. The host strings here are const char*, while the callback
// takes const A_u_char*, so ordinary string literals need a cast on the way to the callback.
typedef A_Err (*PluginDataEntryFunctionPtr)(PF_PluginDataPtr inPtr,
                                            PF_PluginDataCB inPluginDataCallBackPtr,
                                            SPBasicSuite* inSPBasicSuitePtr,
                                            const char* inHostName, const char* inHostVersion);

// ---------------------------------------------------------------------------
// Constants

// PF_Cmd: the order must not change.
inline constexpr PF_Cmd PF_Cmd_ABOUT = 0;
inline constexpr PF_Cmd PF_Cmd_GLOBAL_SETUP = 1;
// Holds slot 2 so that PF_Cmd_GLOBAL_SETDOWN stays at 3. Removing it and renumbering would send
// each later command to the wrong case in a plug-in already built.
inline constexpr PF_Cmd PF_Cmd_UNUSED_0 = 2;
inline constexpr PF_Cmd PF_Cmd_GLOBAL_SETDOWN = 3;
inline constexpr PF_Cmd PF_Cmd_PARAMS_SETUP = 4;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_SETUP = 5;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_RESETUP = 6;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_FLATTEN = 7;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_SETDOWN = 8;
inline constexpr PF_Cmd PF_Cmd_DO_DIALOG = 9;
inline constexpr PF_Cmd PF_Cmd_FRAME_SETUP = 10;
inline constexpr PF_Cmd PF_Cmd_RENDER = 11;
inline constexpr PF_Cmd PF_Cmd_FRAME_SETDOWN = 12;
inline constexpr PF_Cmd PF_Cmd_USER_CHANGED_PARAM = 13;
inline constexpr PF_Cmd PF_Cmd_UPDATE_PARAMS_UI = 14;
inline constexpr PF_Cmd PF_Cmd_EVENT = 15;
inline constexpr PF_Cmd PF_Cmd_GET_EXTERNAL_DEPENDENCIES = 16;
inline constexpr PF_Cmd PF_Cmd_COMPLETELY_GENERAL = 17;
inline constexpr PF_Cmd PF_Cmd_QUERY_DYNAMIC_FLAGS = 18;
inline constexpr PF_Cmd PF_Cmd_AUDIO_RENDER = 19;
inline constexpr PF_Cmd PF_Cmd_AUDIO_SETUP = 20;
inline constexpr PF_Cmd PF_Cmd_AUDIO_SETDOWN = 21;
inline constexpr PF_Cmd PF_Cmd_ARBITRARY_CALLBACK = 22;
// For this command the untyped extra argument of PF_FilterProc points to a PF_PreRenderExtra, and
// for PF_Cmd_SMART_RENDER to a PF_SmartRenderExtra. The compiler can't check the cast, so it must
// be made inside the matching case, after cmd has been tested.
inline constexpr PF_Cmd PF_Cmd_SMART_PRE_RENDER = 23;
inline constexpr PF_Cmd PF_Cmd_SMART_RENDER = 24;
// Values 25 to 27, like 30 further down, are placeholders that keep the numbering contiguous. A
// handler can let them fall through to its default case.
inline constexpr PF_Cmd PF_Cmd_RESERVED1 = 25;
inline constexpr PF_Cmd PF_Cmd_RESERVED2 = 26;
inline constexpr PF_Cmd PF_Cmd_RESERVED3 = 27;
inline constexpr PF_Cmd PF_Cmd_GET_FLATTENED_SEQUENCE_DATA = 28;
inline constexpr PF_Cmd PF_Cmd_TRANSLATE_PARAMS_TO_PREFS = 29;
inline constexpr PF_Cmd PF_Cmd_RESERVED4 = 30;
inline constexpr PF_Cmd PF_Cmd_SMART_RENDER_GPU = 31;
inline constexpr PF_Cmd PF_Cmd_GPU_DEVICE_SETUP = 32;
inline constexpr PF_Cmd PF_Cmd_GPU_DEVICE_SETDOWN = 33;
// One past the last command, 33, so it is a count and not a command to dispatch. A table indexed
// by PF_Cmd needs 34 entries, and a range check is cmd >= 0 && cmd < PF_Cmd_NUM_CMDS. It has to
// move whenever a command is appended.
inline constexpr PF_Cmd PF_Cmd_NUM_CMDS = 34;

// PF_Err and related A_Err values.
inline constexpr PF_Err PF_Err_NONE = 0;
// Has the same value as A_Err_ALLOC, so a failed allocation keeps its meaning when an A_Err is
// returned as a PF_Err. The other low A_Err values, such as 13, have no PF_Err constant here.
inline constexpr PF_Err PF_Err_OUT_OF_MEMORY = 4;
inline constexpr PF_Err PF_FIRST_ERR = 512;
// Shares 512 with PF_FIRST_ERR, which marks the start of the range. The two can't both be case
// labels in one switch.
inline constexpr PF_Err PF_Err_INTERNAL_STRUCT_DAMAGED = 512;
inline constexpr PF_Err PF_Err_INVALID_INDEX = 513;
inline constexpr PF_Err PF_Err_UNRECOGNIZED_PARAM_TYPE = 514;
inline constexpr PF_Err PF_Err_INVALID_CALLBACK = 515;
inline constexpr PF_Err PF_Err_BAD_CALLBACK_PARAM = 516;
// A cancelled render travels through the same return value as a failure. Because 517 is not zero,
// code that stops on a nonzero result also unwinds on cancel, and it must still release what it
// has checked out.
inline constexpr PF_Err PF_Interrupt_CANCEL = 517;
inline constexpr PF_Err PF_Err_CANNOT_PARSE_KEYFRAME_TEXT = 518;
inline constexpr A_Err A_Err_NONE = 0;
inline constexpr A_Err A_Err_GENERIC = 1;
inline constexpr A_Err A_Err_STRUCT = 2;
inline constexpr A_Err A_Err_PARAMETER = 3;
inline constexpr A_Err A_Err_ALLOC = 4;
inline constexpr A_Err A_Err_MISSING_SUITE = 13;

// PF_OutFlags (out_data->out_flags).
inline constexpr PF_OutFlags PF_OutFlag_NONE = 0;
inline constexpr PF_OutFlags PF_OutFlag_KEEP_RESOURCE_OPEN = 1 << 0;
inline constexpr PF_OutFlags PF_OutFlag_WIDE_TIME_INPUT = 1 << 1;
inline constexpr PF_OutFlags PF_OutFlag_NON_PARAM_VARY = 1 << 2;
// Bit 3 is skipped here, and so are bits 14 and 16 below. Each flag is written with its own shift
// count, so a gap never moves its neighbours. Combine flags with | and keep the gaps at zero.
inline constexpr PF_OutFlags PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 1 << 4;
inline constexpr PF_OutFlags PF_OutFlag_I_DO_DIALOG = 1 << 5;
inline constexpr PF_OutFlags PF_OutFlag_USE_OUTPUT_EXTENT = 1 << 6;
inline constexpr PF_OutFlags PF_OutFlag_SEND_DO_DIALOG = 1 << 7;
inline constexpr PF_OutFlags PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1 << 8;
inline constexpr PF_OutFlags PF_OutFlag_I_EXPAND_BUFFER = 1 << 9;
inline constexpr PF_OutFlags PF_OutFlag_PIX_INDEPENDENT = 1 << 10;
inline constexpr PF_OutFlags PF_OutFlag_I_WRITE_INPUT_BUFFER = 1 << 11;
inline constexpr PF_OutFlags PF_OutFlag_I_SHRINK_BUFFER = 1 << 12;
inline constexpr PF_OutFlags PF_OutFlag_WORKS_IN_PLACE = 1 << 13;
inline constexpr PF_OutFlags PF_OutFlag_CUSTOM_UI = 1 << 15;
inline constexpr PF_OutFlags PF_OutFlag_REFRESH_UI = 1 << 17;
inline constexpr PF_OutFlags PF_OutFlag_NOP_RENDER = 1 << 18;
inline constexpr PF_OutFlags PF_OutFlag_I_USE_SHUTTER_ANGLE = 1 << 19;
inline constexpr PF_OutFlags PF_OutFlag_I_USE_AUDIO = 1 << 20;
inline constexpr PF_OutFlags PF_OutFlag_I_AM_OBSOLETE = 1 << 21;
inline constexpr PF_OutFlags PF_OutFlag_FORCE_RERENDER = 1 << 22;
inline constexpr PF_OutFlags PF_OutFlag_PiPL_OVERRIDES_OUTDATA_OUTFLAGS = 1 << 23;
inline constexpr PF_OutFlags PF_OutFlag_I_HAVE_EXTERNAL_DEPENDENCIES = 1 << 24;
inline constexpr PF_OutFlags PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25;
inline constexpr PF_OutFlags PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_FLOAT_ONLY = 1 << 27;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_IIR = 1 << 28;
inline constexpr PF_OutFlags PF_OutFlag_I_SYNTHESIZE_AUDIO = 1 << 29;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_EFFECT_TOO = 1 << 30;
// This is the sign bit, written as the 32-bit minimum and not as a shift like the others. Test it
// with (flags & PF_OutFlag_AUDIO_EFFECT_ONLY) != 0, because a > 0 test on a signed word fails when
// only this bit survives the mask.
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_EFFECT_ONLY = INT32_MIN;  // bit 31

// PF_OutFlags2 (out_data->out_flags2).
inline constexpr PF_OutFlags2 PF_OutFlag2_NONE = 0;
// These bits belong to a second word and reuse the numbers of the first. For example, 1 << 10 is
// PF_OutFlag_PIX_INDEPENDENT in out_flags but PF_OutFlag2_SUPPORTS_SMART_RENDER in out_flags2, so
// a flag stored in the wrong word silently means something else. Bits 9, 11, 16 and 26 have no
// name here.
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1 << 0;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_3D_CAMERA = 1 << 1;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_3D_LIGHTS = 1 << 2;
inline constexpr PF_OutFlags2 PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG = 1 << 3;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_AM_THREADSAFE = 1 << 4;
inline constexpr PF_OutFlags2 PF_OutFlag2_CAN_COMBINE_WITH_DESTINATION = 1 << 5;
inline constexpr PF_OutFlags2 PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS = 1 << 6;
inline constexpr PF_OutFlags2 PF_OutFlag2_REVEALS_ZERO_ALPHA = 1 << 7;
inline constexpr PF_OutFlags2 PF_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS = 1 << 8;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10;
inline constexpr PF_OutFlags2 PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_COLORSPACE_ENUMERATION = 1 << 13;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_AM_DEPRECATED = 1 << 14;
inline constexpr PF_OutFlags2 PF_OutFlag2_PPRO_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER = 1 << 15;
inline constexpr PF_OutFlags2 PF_OutFlag2_AUTOMATIC_WIDE_TIME_INPUT = 1 << 17;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_TIMECODE = 1 << 18;
inline constexpr PF_OutFlags2 PF_OutFlag2_DEPENDS_ON_UNREFERENCED_MASKS = 1 << 19;
inline constexpr PF_OutFlags2 PF_OutFlag2_OUTPUT_IS_WATERMARKED = 1 << 20;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_MIX_GUID_DEPENDENCIES = 1 << 21;
inline constexpr PF_OutFlags2 PF_OutFlag2_AE13_5_THREADSAFE = 1 << 22;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA = 1 << 23;
inline constexpr PF_OutFlags2 PF_OutFlag2_CUSTOM_UI_ASYNC_MANAGER = 1 << 24;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_GPU_RENDER_F32 = 1 << 25;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27;
inline constexpr PF_OutFlags2 PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER = 1 << 28;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_DIRECTX_RENDERING = 1 << 29;

// Stages, input flags, quality and fields.
inline constexpr PF_Stage PF_Stage_DEVELOP = 0;
inline constexpr PF_Stage PF_Stage_ALPHA = 1;
inline constexpr PF_Stage PF_Stage_BETA = 2;
// The highest stage, 3, still fits the two bits that PF_VERSION gives to stage. A fifth stage with
// value 4 would be masked to 0 and read as PF_Stage_DEVELOP.
inline constexpr PF_Stage PF_Stage_RELEASE = 3;
inline constexpr PF_InFlags PF_InFlag_NONE = 0;
inline constexpr PF_InFlags PF_InFlag_PROJECT_IS_RENDER_ONLY = 1;
// Negative, so a plain truth test on quality would take it for high quality. Compare with the
// named constants instead.
inline constexpr PF_Quality PF_Quality_DRAWING_AUDIO = -1;
inline constexpr PF_Quality PF_Quality_LO = 0;
inline constexpr PF_Quality PF_Quality_HI = 1;
inline constexpr PF_Field PF_Field_FRAME = 0;
inline constexpr PF_Field PF_Field_UPPER = 1;
inline constexpr PF_Field PF_Field_LOWER = 2;

// The effect interface version this declares, and the one reported at
// registration (PF_AE_PLUG_IN_*).
inline constexpr A_long PF_PLUG_IN_VERSION = 13;
inline constexpr A_long PF_PLUG_IN_SUBVERS = 28;
// Equal to PF_PLUG_IN_VERSION and PF_PLUG_IN_SUBVERS today but kept apart from them, since this
// pair is what registration passes as inApiVersionMajor and inApiVersionMinor.
inline constexpr A_long PF_AE_PLUG_IN_VERSION = 13;
inline constexpr A_long PF_AE_PLUG_IN_SUBVERS = 28;

// PF_VERSION: the version word of out_data->my_version and the PiPL's eVER.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build) {
  // The major version is split: its low three bits go to bits 19 to 21 and its next four to bits
  // 26 to 29, with bits 22 to 25 left at zero. Version 15 is binary 1111, so 15 >> 3 gives 1 << 26
  // and 15 & 7 gives 7 << 19. Each field is masked, so a value that is too large wraps without an
  // error: subvers 16 becomes 0. The limits are 127 for vers, 15 for subvers and bugvers, 3 for
  // stage and 511 for build.
  return ((vers >> 3) & 0xFu) << 26 | (vers & 7u) << 19 | (subvers & 0xFu) << 15 |
         (bugvers & 0xFu) << 11 | (stage & 3u) << 9 | (build & 0x1FFu);
}
