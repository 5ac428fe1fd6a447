// Layout checks: the measured Win64 figures. The same hold on Linux x86-64
// because every member has a fixed-width type. Compiled once, here.
#include <cstddef>
#include <string_view>

#include "effect_api/types.h"
#include "effect_api/small_records.h"
#include "effect_api/worlds.h"
#include "effect_api/params.h"
#include "effect_api/command_records.h"
#include "effect_api/suites.h"
#include "effect_api/commands.h"
#include "effect_api/pipl_keys.h"

// Constant values built by the helpers they are written with.
static_assert(PF_PixelFormat_ARGB32 == MakePixelFormatFourCC('a', 'r', 'g', 'b'));
// Pixel format codes put their first character in the least significant byte, the reverse of
// MakeFourCharCode below: 'a', 'e', '1', '6' gives 0x36316561. Mixing up the two helpers yields a
// byte-swapped code that matches no format.
static_assert(PF_PixelFormat_ARGB64 == MakePixelFormatFourCC('a', 'e', '1', '6'));
static_assert(PF_PixelFormat_ARGB128 == MakePixelFormatFourCC('a', 'e', '3', '2'));
static_assert(PF_PixelFormat_INVALID == MakePixelFormatFourCC('b', 'a', 'd', 'f'));
static_assert(PF_PixelFormat_GPU_BGRA128 == MakePixelFormatFourCC('@', 'C', 'D', 'A'));
static_assert(PF_PixelFormat_BGRA32 == MakePixelFormatFourCC('b', 'g', 'r', 'a'));
static_assert(PF_PixelFormat_VUYA32 == MakePixelFormatFourCC('v', 'u', 'y', 'a'));
// The same word that VORTELLE_VERSION_WORD computes in effect_identity.h: major 1 adds 0x80000,
// stage 0 adds nothing and build 1 adds 1.
static_assert(PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 1) == 0x00080001u);
// Every field is non-zero here, so a wrong shift in any of them shows: 0x80000 for major 1, 2 *
// 0x8000 = 0x10000, 3 * 0x800 = 0x1800, release stage 3 * 0x200 = 0x600 and build 4 sum to
// 0x91E04.
static_assert(PF_VERSION(1, 2, 3, PF_Stage_RELEASE, 4) == 0x00091E04u);
// A major version above 7 is split: 15 / 8 = 1 goes to the high field as 0x4000000 and 15 % 8 = 7
// stays in the low one as 0x380000. The release stage adds 0x600.
static_assert(PF_VERSION(15, 0, 0, PF_Stage_RELEASE, 0) == 0x04380600u);
// pipl_keys.h writes these two codes as hex numbers; rebuilding them from their letters catches a
// mistyped digit or a reversed byte order.
static_assert(PF_ApplId_PremierePro == MakeFourCharCode('P', 'r', 'M', 'r'));
static_assert(PF_PluginKind_Effect == MakeFourCharCode('e', 'F', 'K', 'T'));


// With 4-byte pointers the records below that hold pointers would shrink and their later members
// move, so a 32-bit build gets the reason in words beside the offset errors.
static_assert(sizeof(void*) == 8, "the host interface is declared for 64-bit targets only");

// The last static_assert has no semicolon because the line using the macro supplies it. #T puts
// the type's name in the message, so a failure reads "PF_Pixel size" or "PF_Pixel alignment".
#define VORTELLE_LAYOUT(T, size, align) \
  static_assert(sizeof(T) == (size), #T " size"); \
  static_assert(alignof(T) == (align), #T " alignment")
// The member may be a path such as uu.id or u.sd.value; offsetof then gives the distance from the
// start of the outermost record T.
#define VORTELLE_AT(T, member, offset) \
  static_assert(offsetof(T, member) == (offset), #T "::" #member " offset")

// The two boolean types differ in width, 1 byte against 4, so using one where the other is
// declared would move the members behind it or change how an argument is passed.
VORTELLE_LAYOUT(PF_Boolean, 1, 1);
VORTELLE_LAYOUT(SPBoolean, 4, 4);
VORTELLE_LAYOUT(PF_PixelPtr, 8, 8);
VORTELLE_LAYOUT(PF_ProgPtr, 8, 8);
VORTELLE_LAYOUT(PF_Handle, 8, 8);

// Alpha comes first at all three depths, and the channels follow without gaps: channel i lies at i
// bytes, 2 * i bytes and 4 * i bytes respectively. Code that assumes RGBA order would write red
// into alpha.
VORTELLE_LAYOUT(PF_Pixel, 4, 1);
VORTELLE_AT(PF_Pixel, alpha, 0);
VORTELLE_AT(PF_Pixel, red, 1);
VORTELLE_AT(PF_Pixel, green, 2);
VORTELLE_AT(PF_Pixel, blue, 3);
VORTELLE_LAYOUT(PF_Pixel16, 8, 2);
VORTELLE_AT(PF_Pixel16, alpha, 0);
VORTELLE_AT(PF_Pixel16, red, 2);
VORTELLE_AT(PF_Pixel16, green, 4);
VORTELLE_AT(PF_Pixel16, blue, 6);
VORTELLE_LAYOUT(PF_PixelFloat, 16, 4);
VORTELLE_AT(PF_PixelFloat, alpha, 0);
VORTELLE_AT(PF_PixelFloat, red, 4);
VORTELLE_AT(PF_PixelFloat, green, 8);
VORTELLE_AT(PF_PixelFloat, blue, 12);

VORTELLE_LAYOUT(PF_LRect, 16, 4);
VORTELLE_AT(PF_LRect, left, 0);
VORTELLE_AT(PF_LRect, top, 4);
VORTELLE_AT(PF_LRect, right, 8);
VORTELLE_AT(PF_LRect, bottom, 12);
VORTELLE_LAYOUT(PF_Point, 8, 4);
// x and h name the same four bytes, as do y and v, so a write through one spelling is read back
// through the other.
VORTELLE_AT(PF_Point, x, 0);
VORTELLE_AT(PF_Point, h, 0);
VORTELLE_AT(PF_Point, y, 4);
VORTELLE_AT(PF_Point, v, 4);
VORTELLE_LAYOUT(PF_RationalScale, 8, 4);
VORTELLE_AT(PF_RationalScale, den, 4);
VORTELLE_LAYOUT(PF_SpecVersion, 4, 2);
VORTELLE_AT(PF_SpecVersion, minor, 2);
VORTELLE_LAYOUT(PF_SoundFormatInfo, 16, 8);
VORTELLE_AT(PF_SoundFormatInfo, num_channels, 8);
VORTELLE_AT(PF_SoundFormatInfo, format, 10);
VORTELLE_AT(PF_SoundFormatInfo, sample_size, 12);
VORTELLE_LAYOUT(PF_SoundWorld, 32, 8);
VORTELLE_AT(PF_SoundWorld, num_samples, 16);
VORTELLE_AT(PF_SoundWorld, dataP, 24);

// Both the image record and the largest member of the parameter union. The pointer-sized data
// member needs an 8-byte boundary, which is why it sits at 24 although world_flags starts at 16.
VORTELLE_LAYOUT(PF_LayerDef, 120, 8);
VORTELLE_AT(PF_LayerDef, reserved0, 0);
VORTELLE_AT(PF_LayerDef, reserved1, 8);
VORTELLE_AT(PF_LayerDef, world_flags, 16);
VORTELLE_AT(PF_LayerDef, data, 24);
VORTELLE_AT(PF_LayerDef, rowbytes, 32);
VORTELLE_AT(PF_LayerDef, width, 36);
VORTELLE_AT(PF_LayerDef, height, 40);
VORTELLE_AT(PF_LayerDef, extent_hint, 44);
VORTELLE_AT(PF_LayerDef, platform_ref, 64);
VORTELLE_AT(PF_LayerDef, reserved_long1, 72);
VORTELLE_AT(PF_LayerDef, reserved_long4, 80);
VORTELLE_AT(PF_LayerDef, pix_aspect_ratio, 88);
VORTELLE_AT(PF_LayerDef, reserved_long2, 96);
VORTELLE_AT(PF_LayerDef, origin_x, 104);
VORTELLE_AT(PF_LayerDef, origin_y, 108);
VORTELLE_AT(PF_LayerDef, reserved_long3, 112);
VORTELLE_AT(PF_LayerDef, dephault, 116);

// The two text members take 32 bytes each (4 to 36, 36 to 68), which pushes the ranges to 68. The
// float slider has a different order and only one such text, so its ranges start at 48.
VORTELLE_LAYOUT(PF_SliderDef, 88, 4);
VORTELLE_AT(PF_SliderDef, value, 0);
VORTELLE_AT(PF_SliderDef, value_str, 4);
VORTELLE_AT(PF_SliderDef, value_desc, 36);
VORTELLE_AT(PF_SliderDef, valid_min, 68);
VORTELLE_AT(PF_SliderDef, valid_max, 72);
VORTELLE_AT(PF_SliderDef, slider_min, 76);
VORTELLE_AT(PF_SliderDef, slider_max, 80);
VORTELLE_AT(PF_SliderDef, dephault, 84);
VORTELLE_LAYOUT(PF_FixedSliderDef, 92, 4);
VORTELLE_AT(PF_FixedSliderDef, dephault, 84);
VORTELLE_AT(PF_FixedSliderDef, precision, 88);
VORTELLE_AT(PF_FixedSliderDef, display_flags, 90);
// The value is 8 bytes wide, but each range member and the default take 4, which matches the
// 32-bit floats in FloatSliderRow. Precision and display flags are 2 bytes each and share the word
// at 68.
VORTELLE_LAYOUT(PF_FloatSliderDef, 88, 8);
VORTELLE_AT(PF_FloatSliderDef, value, 0);
VORTELLE_AT(PF_FloatSliderDef, phase, 8);
VORTELLE_AT(PF_FloatSliderDef, value_desc, 16);
VORTELLE_AT(PF_FloatSliderDef, valid_min, 48);
VORTELLE_AT(PF_FloatSliderDef, valid_max, 52);
VORTELLE_AT(PF_FloatSliderDef, slider_min, 56);
VORTELLE_AT(PF_FloatSliderDef, slider_max, 60);
VORTELLE_AT(PF_FloatSliderDef, dephault, 64);
VORTELLE_AT(PF_FloatSliderDef, precision, 68);
VORTELLE_AT(PF_FloatSliderDef, display_flags, 70);
VORTELLE_AT(PF_FloatSliderDef, fs_flags, 72);
VORTELLE_AT(PF_FloatSliderDef, curve_tolerance, 76);
VORTELLE_AT(PF_FloatSliderDef, useExponent, 80);
VORTELLE_AT(PF_FloatSliderDef, exponent, 84);
VORTELLE_LAYOUT(PF_AngleDef, 16, 4);
VORTELLE_AT(PF_AngleDef, value, 0);
VORTELLE_AT(PF_AngleDef, dephault, 4);
VORTELLE_AT(PF_AngleDef, valid_min, 8);
VORTELLE_AT(PF_AngleDef, valid_max, 12);
VORTELLE_LAYOUT(PF_CheckBoxDef, 16, 8);
VORTELLE_AT(PF_CheckBoxDef, dephault, 4);
VORTELLE_AT(PF_CheckBoxDef, reserved1, 6);
VORTELLE_AT(PF_CheckBoxDef, u.nameptr, 8);
VORTELLE_LAYOUT(PF_ColorDef, 8, 1);
VORTELLE_AT(PF_ColorDef, dephault, 4);
// restrict_bounds is the last byte of the word at 8, after three reserved bytes, so x_dephault
// follows at 12 with no padding.
VORTELLE_LAYOUT(PF_PointDef, 20, 4);
VORTELLE_AT(PF_PointDef, x_value, 0);
VORTELLE_AT(PF_PointDef, y_value, 4);
VORTELLE_AT(PF_PointDef, reserved, 8);
VORTELLE_AT(PF_PointDef, restrict_bounds, 11);
VORTELLE_AT(PF_PointDef, x_dephault, 12);
VORTELLE_AT(PF_PointDef, y_dephault, 16);
VORTELLE_LAYOUT(PF_PopupDef, 16, 8);
VORTELLE_AT(PF_PopupDef, value, 0);
VORTELLE_AT(PF_PopupDef, num_choices, 4);
VORTELLE_AT(PF_PopupDef, dephault, 6);
VORTELLE_AT(PF_PopupDef, u.namesptr, 8);
VORTELLE_LAYOUT(PF_ArbitraryDef, 32, 8);
VORTELLE_AT(PF_ArbitraryDef, dephault, 8);
VORTELLE_AT(PF_ArbitraryDef, value, 16);
VORTELLE_AT(PF_ArbitraryDef, refconPV, 24);
VORTELLE_LAYOUT(PF_PathDef, 12, 4);
VORTELLE_AT(PF_PathDef, dephault, 8);
VORTELLE_LAYOUT(PF_ButtonDef, 16, 8);
VORTELLE_AT(PF_ButtonDef, u.namesptr, 8);
VORTELLE_LAYOUT(PF_Point3DDef, 64, 8);
VORTELLE_AT(PF_Point3DDef, reserved, 48);
// The union is as large as PF_LayerDef, its biggest member. Growing any member past 120 bytes
// would change the size of PF_ParamDef and break the host's stepping through parameter records.
VORTELLE_LAYOUT(PF_ParamDefUnion, 120, 8);

VORTELLE_LAYOUT(PF_ParamDef, 176, 8);
VORTELLE_AT(PF_ParamDef, uu, 0);
// id and change_flags overlay each other at offset 0, so storing one overwrites the other. Rows
// with AddForm::kAppendWithId put the parameter's index here.
VORTELLE_AT(PF_ParamDef, uu.id, 0);
VORTELLE_AT(PF_ParamDef, uu.change_flags, 0);
VORTELLE_AT(PF_ParamDef, ui_flags, 4);
VORTELLE_AT(PF_ParamDef, ui_width, 8);
VORTELLE_AT(PF_ParamDef, ui_height, 10);
VORTELLE_AT(PF_ParamDef, param_type, 12);
// The name has 32 bytes, up to flags at 48. The length check in RowHolds (param_table.h) keeps
// each table name within the limit the host interface sets.
VORTELLE_AT(PF_ParamDef, name, 16);
VORTELLE_AT(PF_ParamDef, flags, 48);
VORTELLE_AT(PF_ParamDef, unused, 52);
VORTELLE_AT(PF_ParamDef, u, 56);
// Every u offset is 56 plus the member's offset in its own record: valid_min is 56 + 68 = 124
// here, but 56 + 48 = 104 in the float slider.
VORTELLE_AT(PF_ParamDef, u.sd.value, 56);
VORTELLE_AT(PF_ParamDef, u.sd.valid_min, 124);
VORTELLE_AT(PF_ParamDef, u.sd.valid_max, 128);
VORTELLE_AT(PF_ParamDef, u.sd.slider_min, 132);
VORTELLE_AT(PF_ParamDef, u.sd.slider_max, 136);
VORTELLE_AT(PF_ParamDef, u.sd.dephault, 140);
VORTELLE_AT(PF_ParamDef, u.fs_d.value, 56);
VORTELLE_AT(PF_ParamDef, u.fs_d.valid_min, 104);
VORTELLE_AT(PF_ParamDef, u.fs_d.valid_max, 108);
VORTELLE_AT(PF_ParamDef, u.fs_d.slider_min, 112);
VORTELLE_AT(PF_ParamDef, u.fs_d.slider_max, 116);
VORTELLE_AT(PF_ParamDef, u.fs_d.dephault, 120);
// Bytes 124 to 127 hold precision and display flags here but valid_min in an integer slider.
// param_type must therefore decide which union member is used, since nothing in the bytes
// themselves tells them apart.
VORTELLE_AT(PF_ParamDef, u.fs_d.precision, 124);
VORTELLE_AT(PF_ParamDef, u.fs_d.display_flags, 126);
VORTELLE_AT(PF_ParamDef, u.pd.value, 56);
VORTELLE_AT(PF_ParamDef, u.pd.num_choices, 60);
VORTELLE_AT(PF_ParamDef, u.pd.dephault, 62);
VORTELLE_AT(PF_ParamDef, u.pd.u.namesptr, 64);
VORTELLE_AT(PF_ParamDef, u.ad.value, 56);
VORTELLE_AT(PF_ParamDef, u.ad.dephault, 60);
VORTELLE_AT(PF_ParamDef, u.td.x_value, 56);
VORTELLE_AT(PF_ParamDef, u.td.y_value, 60);
// 56 + 11 = 67, an odd offset that holds only while the member stays one byte wide.
VORTELLE_AT(PF_ParamDef, u.td.restrict_bounds, 67);
VORTELLE_AT(PF_ParamDef, u.td.x_dephault, 68);
VORTELLE_AT(PF_ParamDef, u.td.y_dephault, 72);
VORTELLE_AT(PF_ParamDef, u.bd.value, 56);
VORTELLE_AT(PF_ParamDef, u.bd.u.nameptr, 64);
VORTELLE_AT(PF_ParamDef, u.button_d.u.namesptr, 64);
VORTELLE_AT(PF_ParamDef, u.cd.value, 56);
VORTELLE_AT(PF_ParamDef, u.ld.data, 80);

// A table of function pointers, 8 bytes per slot, where position alone decides which host function
// is called. Exchanging two entries still compiles, but add_param would then run whatever sits in
// slot 2.
VORTELLE_LAYOUT(PF_InteractCallbacks, 176, 8);
VORTELLE_AT(PF_InteractCallbacks, checkout_param, 0);
VORTELLE_AT(PF_InteractCallbacks, checkin_param, 8);
VORTELLE_AT(PF_InteractCallbacks, add_param, 16);
VORTELLE_AT(PF_InteractCallbacks, abort, 24);
VORTELLE_AT(PF_InteractCallbacks, progress, 32);
VORTELLE_AT(PF_InteractCallbacks, register_ui, 40);
VORTELLE_AT(PF_InteractCallbacks, checkout_layer_audio, 48);
VORTELLE_AT(PF_InteractCallbacks, checkin_layer_audio, 56);
VORTELLE_AT(PF_InteractCallbacks, get_audio_data, 64);
VORTELLE_AT(PF_InteractCallbacks, reserved_str, 72);
VORTELLE_AT(PF_InteractCallbacks, reserved, 96);

// The callback table is embedded by value, not pointed to, so its 176 bytes decide where utils and
// everything after it begin.
VORTELLE_LAYOUT(PF_InData, 408, 8);
VORTELLE_AT(PF_InData, inter, 0);
VORTELLE_AT(PF_InData, inter.add_param, 16);
VORTELLE_AT(PF_InData, utils, 176);
VORTELLE_AT(PF_InData, effect_ref, 184);
VORTELLE_AT(PF_InData, quality, 192);
VORTELLE_AT(PF_InData, version, 196);
VORTELLE_AT(PF_InData, serial_num, 200);
VORTELLE_AT(PF_InData, appl_id, 204);
VORTELLE_AT(PF_InData, num_params, 208);
VORTELLE_AT(PF_InData, reserved, 212);
VORTELLE_AT(PF_InData, what_cpu, 216);
VORTELLE_AT(PF_InData, what_fpu, 220);
VORTELLE_AT(PF_InData, current_time, 224);
VORTELLE_AT(PF_InData, time_step, 228);
VORTELLE_AT(PF_InData, total_time, 232);
VORTELLE_AT(PF_InData, local_time_step, 236);
VORTELLE_AT(PF_InData, time_scale, 240);
VORTELLE_AT(PF_InData, field, 244);
VORTELLE_AT(PF_InData, shutter_angle, 248);
VORTELLE_AT(PF_InData, width, 252);
VORTELLE_AT(PF_InData, height, 256);
VORTELLE_AT(PF_InData, extent_hint, 260);
VORTELLE_AT(PF_InData, output_origin_x, 276);
VORTELLE_AT(PF_InData, output_origin_y, 280);
VORTELLE_AT(PF_InData, downsample_x, 284);
VORTELLE_AT(PF_InData, downsample_y, 292);
VORTELLE_AT(PF_InData, pixel_aspect_ratio, 300);
VORTELLE_AT(PF_InData, in_flags, 308);
VORTELLE_AT(PF_InData, global_data, 312);
VORTELLE_AT(PF_InData, sequence_data, 320);
VORTELLE_AT(PF_InData, frame_data, 328);
VORTELLE_AT(PF_InData, start_sampL, 336);
VORTELLE_AT(PF_InData, dur_sampL, 340);
VORTELLE_AT(PF_InData, total_sampL, 344);
// total_sampL ends at 348, and the sound record needs 8-byte alignment, so four bytes of padding
// come first. Its 32 bytes then end at 384, where pica_basicP starts.
VORTELLE_AT(PF_InData, src_snd, 352);
VORTELLE_AT(PF_InData, pica_basicP, 384);
VORTELLE_AT(PF_InData, pre_effect_source_origin_x, 392);
VORTELLE_AT(PF_InData, pre_effect_source_origin_y, 396);
VORTELLE_AT(PF_InData, shutter_phase, 400);

// The size equals that of PF_InData, but the members do not line up: global_data is at 40 here and
// at 312 there. A size check alone could not catch the two being confused.
VORTELLE_LAYOUT(PF_OutData, 408, 8);
VORTELLE_AT(PF_OutData, my_version, 0);
VORTELLE_AT(PF_OutData, name, 4);
VORTELLE_AT(PF_OutData, global_data, 40);
VORTELLE_AT(PF_OutData, num_params, 48);
VORTELLE_AT(PF_OutData, sequence_data, 56);
VORTELLE_AT(PF_OutData, flat_sdata_size, 64);
VORTELLE_AT(PF_OutData, frame_data, 72);
VORTELLE_AT(PF_OutData, width, 80);
VORTELLE_AT(PF_OutData, height, 84);
VORTELLE_AT(PF_OutData, origin, 88);
VORTELLE_AT(PF_OutData, out_flags, 96);
// The message buffer runs from 100 to 356, so it holds 256 bytes including the terminating zero. A
// longer text would spill into start_sampL and the sound record behind it.
VORTELLE_AT(PF_OutData, return_msg, 100);
VORTELLE_AT(PF_OutData, start_sampL, 356);
VORTELLE_AT(PF_OutData, dur_sampL, 360);
VORTELLE_AT(PF_OutData, dest_snd, 368);
VORTELLE_AT(PF_OutData, out_flags2, 400);

VORTELLE_LAYOUT(PF_RenderRequest, 44, 4);
VORTELLE_AT(PF_RenderRequest, rect, 0);
VORTELLE_AT(PF_RenderRequest, field, 16);
VORTELLE_AT(PF_RenderRequest, channel_mask, 20);
VORTELLE_AT(PF_RenderRequest, preserve_rgb_of_zero_alpha, 24);
VORTELLE_AT(PF_RenderRequest, reserved, 28);
VORTELLE_LAYOUT(PF_PreRenderInput, 64, 8);
VORTELLE_AT(PF_PreRenderInput, output_request, 0);
VORTELLE_AT(PF_PreRenderInput, output_request.rect, 0);
// bitdepth starts right behind the 44-byte request, with two bytes of padding before the pointer
// at 48 if it is 2 bytes wide.
VORTELLE_AT(PF_PreRenderInput, bitdepth, 44);
VORTELLE_AT(PF_PreRenderInput, gpu_data, 48);
VORTELLE_AT(PF_PreRenderInput, what_gpu, 56);
VORTELLE_AT(PF_PreRenderInput, device_index, 60);
VORTELLE_LAYOUT(PF_PreRenderOutput, 56, 8);
VORTELLE_AT(PF_PreRenderOutput, result_rect, 0);
VORTELLE_AT(PF_PreRenderOutput, max_result_rect, 16);
VORTELLE_AT(PF_PreRenderOutput, solid, 32);
VORTELLE_AT(PF_PreRenderOutput, reserved, 33);
VORTELLE_AT(PF_PreRenderOutput, flags, 34);
VORTELLE_AT(PF_PreRenderOutput, pre_render_data, 40);
VORTELLE_AT(PF_PreRenderOutput, delete_pre_render_data_func, 48);
VORTELLE_LAYOUT(PF_PreRenderCallbacks, 16, 8);
VORTELLE_AT(PF_PreRenderCallbacks, GuidMixInPtr, 8);
VORTELLE_LAYOUT(PF_PreRenderExtra, 24, 8);
VORTELLE_AT(PF_PreRenderExtra, input, 0);
VORTELLE_AT(PF_PreRenderExtra, output, 8);
VORTELLE_AT(PF_PreRenderExtra, cb, 16);
VORTELLE_LAYOUT(PF_CheckoutResult, 76, 4);
VORTELLE_AT(PF_CheckoutResult, result_rect, 0);
VORTELLE_AT(PF_CheckoutResult, max_result_rect, 16);
VORTELLE_AT(PF_CheckoutResult, par, 32);
VORTELLE_AT(PF_CheckoutResult, solid, 40);
VORTELLE_AT(PF_CheckoutResult, ref_width, 44);
VORTELLE_AT(PF_CheckoutResult, ref_height, 48);
VORTELLE_AT(PF_CheckoutResult, reserved, 52);
// Begins like PF_PreRenderInput up to bitdepth, but pre_render_data takes offset 48 here and moves
// the GPU members 8 bytes further on. The two records cannot stand in for each other.
VORTELLE_LAYOUT(PF_SmartRenderInput, 72, 8);
VORTELLE_AT(PF_SmartRenderInput, bitdepth, 44);
VORTELLE_AT(PF_SmartRenderInput, pre_render_data, 48);
VORTELLE_AT(PF_SmartRenderInput, gpu_data, 56);
VORTELLE_AT(PF_SmartRenderInput, what_gpu, 64);
VORTELLE_AT(PF_SmartRenderInput, device_index, 68);
VORTELLE_LAYOUT(PF_SmartRenderCallbacks, 24, 8);
VORTELLE_AT(PF_SmartRenderCallbacks, checkout_layer_pixels, 0);
VORTELLE_AT(PF_SmartRenderCallbacks, checkin_layer_pixels, 8);
VORTELLE_AT(PF_SmartRenderCallbacks, checkout_output, 16);
VORTELLE_LAYOUT(PF_SmartRenderExtra, 16, 8);
VORTELLE_AT(PF_SmartRenderExtra, cb, 8);

VORTELLE_LAYOUT(SPBasicSuite, 56, 8);
VORTELLE_AT(SPBasicSuite, AcquireSuite, 0);
VORTELLE_AT(SPBasicSuite, ReleaseSuite, 8);
VORTELLE_AT(SPBasicSuite, IsEqual, 16);
VORTELLE_AT(SPBasicSuite, AllocateBlock, 24);
VORTELLE_AT(SPBasicSuite, FreeBlock, 32);
VORTELLE_AT(SPBasicSuite, ReallocateBlock, 40);
VORTELLE_AT(SPBasicSuite, Undefined, 48);
// 152 bytes make 19 slots. Checking a few spread through the table (atan2 in slot 1, pow in 11,
// sin in 12, acos in 18) exposes an entry left out or added between them.
VORTELLE_LAYOUT(PF_ANSICallbacksSuite1, 152, 8);
VORTELLE_AT(PF_ANSICallbacksSuite1, atan2, 8);
VORTELLE_AT(PF_ANSICallbacksSuite1, pow, 88);
VORTELLE_AT(PF_ANSICallbacksSuite1, sin, 96);
VORTELLE_AT(PF_ANSICallbacksSuite1, sprintf, 120);
VORTELLE_AT(PF_ANSICallbacksSuite1, strcpy, 128);
VORTELLE_AT(PF_ANSICallbacksSuite1, acos, 144);
VORTELLE_LAYOUT(PF_WorldSuite2, 24, 8);
VORTELLE_AT(PF_WorldSuite2, PF_NewWorld, 0);
VORTELLE_AT(PF_WorldSuite2, PF_DisposeWorld, 8);
VORTELLE_AT(PF_WorldSuite2, PF_GetPixelFormat, 16);
VORTELLE_LAYOUT(PF_PixelFormatSuite2, 16, 8);
VORTELLE_AT(PF_PixelFormatSuite2, PF_ClearSupportedPixelFormats, 8);
VORTELLE_LAYOUT(PF_Iterate8Suite1, 40, 8);
VORTELLE_AT(PF_Iterate8Suite1, iterate, 0);
VORTELLE_AT(PF_Iterate8Suite1, iterate_origin, 8);
VORTELLE_AT(PF_Iterate8Suite1, iterate_lut, 16);
VORTELLE_AT(PF_Iterate8Suite1, iterate_origin_non_clip_src, 24);
VORTELLE_AT(PF_Iterate8Suite1, iterate_generic, 32);
VORTELLE_LAYOUT(PF_Iterate8Suite2, 40, 8);
VORTELLE_AT(PF_Iterate8Suite2, iterate_generic, 32);
// A negative value cannot be mistaken for a real iteration count, so this constant must keep its
// exact value when passed in place of one.
static_assert(PF_Iterations_ONCE_PER_PROCESSOR == -1);
static_assert(kPFIterate8SuiteVersion1 == 1 && kPFIterate8SuiteVersion2 == 2);

// The suites' names and versions as the host spells them: a name one
// character off is a suite the host never hands out (the effect then falls
// back to what it can do without it, and nothing else shows it).
static_assert(std::string_view(kSPBasicSuite) == "SP Basic Suite" && kSPBasicSuiteVersion == 4);
// string_view compares the characters; a plain == on two C strings would compare addresses, which
// says nothing about the spelling.
static_assert(std::string_view(kPFANSISuite) == "PF ANSI Suite" && kPFANSISuiteVersion1 == 1);
static_assert(std::string_view(kPFWorldSuite) == "PF World Suite" && kPFWorldSuiteVersion2 == 2);
static_assert(std::string_view(kPFPixelFormatSuite) == "PF Pixel Format Suite" && kPFPixelFormatSuiteVersion2 == 2);
// No version stands here because both Iterate8 versions are checked above; the one name serves
// versions 1 and 2.
static_assert(std::string_view(kPFIterate8Suite) == "PF Iterate8 Suite");

#undef VORTELLE_AT
#undef VORTELLE_LAYOUT
