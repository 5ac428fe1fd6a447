// The records a command passes: PF_InData with its callback table, PF_OutData,
// and the smart-render extras.
#pragma once

#include "effect_api/types.h"
#include "effect_api/small_records.h"
#include "effect_api/worlds.h"
#include "effect_api/params.h"

// PF_InData and its embedded callback table. The table is frozen by the
// host: 9 functions, then 3 + 10 reserved slots.

struct PF_InteractCallbacks {
  // Times are counted in units of 1/time_scale second: what_time 50 at time_scale 25 is second 2.
  // A successful checkout must be matched by checkin_param on the same record.
  PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                           A_long time_step, A_u_long time_scale, PF_ParamDef* param);
  PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
  // index -1 appends; the host copies *def.
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
  // A nonzero result means the user has cancelled; the effect should stop and return that value to
  // the host.
  PF_Err (*abort)(PF_ProgPtr effect_ref);
  PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
  // Audio that was checked out is given back with checkin_layer_audio; get_audio_data reads its
  // samples and format in between.
  PF_Err (*checkout_layer_audio)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long start_time,
                                 A_long duration, A_u_long time_scale, PF_UFixed rate,
                                 A_long bytes_per_sample, A_long num_channels, A_long fmt_signed,
                                 PF_LayerAudio* audio);
  PF_Err (*checkin_layer_audio)(PF_ProgPtr effect_ref, PF_LayerAudio audio);
  PF_Err (*get_audio_data)(PF_ProgPtr effect_ref, PF_LayerAudio audio, PF_SndSamplePtr* data0,
                           A_long* num_samples0, PF_UFixed* rate0, A_long* bytes_per_sample0,
                           A_long* num_channels0, A_long* fmt_signed0);
  // The reserved slots hold the table's size. PF_InData embeds the table by value, so with 8-byte
  // pointers 9 + 3 + 10 slots take 176 bytes, and utils follows at offset 176. Adding or dropping
  // a slot would shift every later field.
  void* reserved_str[3];
  void* reserved[10];
};

// Only a pointer to it is used here, so its layout is not needed.
struct SPBasicSuite;

// Filled by the host and read by the effect. Field order and types are a binary contract, so
// nothing may be reordered or inserted.
struct PF_InData {
  PF_InteractCallbacks inter;
  struct PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  PF_Quality quality;
  PF_SpecVersion version;
  A_long serial_num;
  A_long appl_id;  // host application's creator code, e.g. 'PrMr'
  A_long num_params;
  A_long reserved;
  A_long what_cpu;
  A_long what_fpu;
  // Counted in time_scale units, like the steps and the total below: current_time 48 at time_scale
  // 24 is second 2.
  A_long current_time;
  A_long time_step;
  A_long total_time;
  A_long local_time_step;
  A_u_long time_scale;
  PF_Field field;
  PF_Fixed shutter_angle;
  A_long width;
  A_long height;
  PF_Rect extent_hint;
  A_long output_origin_x;
  A_long output_origin_y;
  // Fractions of full resolution: at 1/2, a layer 1920 wide is rendered into a buffer about 960
  // wide, so distances in layer pixels must be scaled by it.
  PF_RationalScale downsample_x;
  PF_RationalScale downsample_y;
  PF_RationalScale pixel_aspect_ratio;
  PF_InFlags in_flags;
  // What the effect stored in the fields of the same name in PF_OutData comes back here on later
  // commands.
  PF_Handle global_data;
  PF_Handle sequence_data;
  PF_Handle frame_data;
  A_long start_sampL;
  A_long dur_sampL;
  A_long total_sampL;
  PF_SoundWorld src_snd;
  SPBasicSuite* pica_basicP;
  A_long pre_effect_source_origin_x;
  A_long pre_effect_source_origin_y;
  PF_Fixed shutter_phase;
};

// ---------------------------------------------------------------------------
// PF_OutData

struct PF_OutData {
  // Must equal the version in the PiPL resource. For version 1.0.0, build 1, that is 1 * 0x80000 +
  // 1 = 0x00080001.
  A_u_long my_version;  // PF_VERSION(...)
  A_char name[PF_MAX_EFFECT_NAME_LEN + 1];
  PF_Handle global_data;
  // Includes the input layer, which the host supplies: thirteen declared parameters make 14.
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_Handle frame_data;
  A_long width;
  A_long height;
  PF_Point origin;
  // Has to agree with the flags in the PiPL resource, as does out_flags2 at the end of the record.
  PF_OutFlags out_flags;
  // A fixed buffer inside the record: text written here must fit with its terminating zero.
  A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
  A_long start_sampL;
  A_long dur_sampL;
  PF_SoundWorld dest_snd;
  PF_OutFlags2 out_flags2;
};

// ---------------------------------------------------------------------------
// Smart-render records

struct PF_RenderRequest {
  PF_LRect rect;
  PF_Field field;
  PF_ChannelMask channel_mask;
  PF_Boolean preserve_rgb_of_zero_alpha;
  // Fills up the four bytes begun by the one-byte flag, so that reserved starts on a 4-byte
  // boundary.
  char unused[3];
  A_long reserved[4];
};

struct PF_PreRenderInput {
  PF_RenderRequest output_request;
  short bitdepth;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};

typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

struct PF_PreRenderOutput {
  // The area the effect will really deliver for this request; it must lie within max_result_rect,
  // the most it could deliver for any request.
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_Boolean solid;
  PF_Boolean reserved;
  PF_RenderOutputFlags flags;
  // Belongs to the effect: the host hands it on in PF_SmartRenderInput and releases it through
  // delete_pre_render_data_func.
  void* pre_render_data;
  PF_DeletePreRenderDataFunc delete_pre_render_data_func;
};

struct PF_CheckoutResult {
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_RationalScale par;
  PF_Boolean solid;
  PF_Boolean reservedB[3];
  A_long ref_width;
  A_long ref_height;
  A_long reserved[6];
};

struct PF_PreRenderCallbacks {
  // The effect chooses checkout_idL and later passes the same number to checkout_layer_pixels, so
  // one layer fetched at two times needs two different ids.
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                           const PF_RenderRequest* req, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_CheckoutResult* checkout_result);
  // Adds bytes to the identity of the cached frame, for data that affects the render but that the
  // host cannot see.
  PF_Err (*GuidMixInPtr)(PF_ProgPtr effect_ref, A_u_long buf_sizeLu, const void* buf);
};

struct PF_PreRenderExtra {
  PF_PreRenderInput* input;
  PF_PreRenderOutput* output;
  PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
  PF_RenderRequest output_request;
  short bitdepth;
  void* pre_render_data;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};

struct PF_SmartRenderCallbacks {
  // Takes an id from the pre-render checkout; only here do pixels arrive, where checkout_layer
  // gave just the geometry.
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                  PF_EffectWorld** pixels);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

struct PF_SmartRenderExtra {
  PF_SmartRenderInput* input;
  PF_SmartRenderCallbacks* cb;
};

// Render-request channel masks, smart-render GPU frameworks and output flags.
inline constexpr PF_ChannelMask PF_ChannelMask_ALPHA = 1;
inline constexpr PF_ChannelMask PF_ChannelMask_RED = 2;
inline constexpr PF_ChannelMask PF_ChannelMask_GREEN = 4;
inline constexpr PF_ChannelMask PF_ChannelMask_BLUE = 8;
// The four channel bits together, 1 + 2 + 4 + 8; colour without alpha would be 14.
inline constexpr PF_ChannelMask PF_ChannelMask_ARGB = 15;
// Plain numbers, not bits: compare them with ==, since 3 is CUDA and not OPENCL with METAL.
inline constexpr PF_GPU_Framework PF_GPU_Framework_NONE = 0;
inline constexpr PF_GPU_Framework PF_GPU_Framework_OPENCL = 1;
inline constexpr PF_GPU_Framework PF_GPU_Framework_METAL = 2;
inline constexpr PF_GPU_Framework PF_GPU_Framework_CUDA = 3;
inline constexpr PF_GPU_Framework PF_GPU_Framework_DIRECTX = 4;
// These are bits again and may be combined with |.
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 1;
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 2;
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_RESERVED1 = 4;
