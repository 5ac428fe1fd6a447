// Our own declarations of the After Effects effect interface: the records,
// callback tables, constants and flags the effect and its hosts use, written
// from layout facts measured against the host's published interface (API
// 13.28, Win64). Names are the host's, so the code reads like any effect's;
// nothing here comes from the host's own headers.
//
// Rules that keep the layout identical on Win64 and on Linux x86-64:
// - fixed-width types only (A_long is int32_t, never `long`, which is 8 bytes
//   on Linux); PF_Boolean is `char`, SPBoolean a 4-byte int;
// - plain structs with natural alignment (the SDK's pack(8) is the natural
//   alignment on x64), no bit-fields, no pragma;
// - enums and flags are int32_t typedefs plus constants, never C++ enums (GCC
//   makes an enum holding 0xFFFFFFFF unsigned, MSVC keeps every enum int).
// Every record's size and every member offset that the effect or a host touches
// is checked by static_assert at the bottom, so a slip fails the build on both.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Scalar types

typedef int32_t A_long;
// The denominators, the time scales and the version word use this unsigned type. PF_VERSION shifts
// version bits as high as bit 29 in it.
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef unsigned char A_u_char;
// A different C++ type from PF_Boolean (unsigned char against char), so a pointer to one does not
// convert to a pointer to the other without a cast, although both are one byte.
typedef unsigned char A_Boolean;
typedef double A_FpLong;
typedef float A_FpShort;
typedef A_long A_Err;
typedef int64_t A_intptr_t;
typedef uint64_t A_HandleSize;

// The same type as A_Err, so codes of both families can pass through one variable. Running out of
// memory is 4 in both: PF_Err_OUT_OF_MEMORY and A_Err_ALLOC.
typedef A_long PF_Err;
typedef A_FpLong PF_FpLong;
typedef A_FpShort PF_FpShort;
// 1.5 is stored as 98304 (1.5 × 65536). The whole part runs from -32768 to 32767, and a product of
// two such values needs 64 bits before it is shifted back.
typedef A_long PF_Fixed;    // 16.16 fixed point
typedef A_u_long PF_UFixed;
typedef A_char PF_Boolean;  // 1 byte; not C++ bool, not SPBoolean
// The handle is a pointer to a pointer, so reaching the data takes two steps: dereference once for
// the block's address, then cast that to the real type.
typedef void** PF_Handle;
// The struct is declared but left incomplete, so code can hold and pass the pointer but cannot
// look inside it.
typedef struct PF_ProgressInfo* PF_ProgPtr;  // opaque instance handle

typedef A_long PF_ParamIndex;
typedef A_long PF_ParamValue;
typedef A_long PF_ParamType;
typedef A_long PF_ParamFlags;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_ChangeFlags;
// Only 16 bits wide, because it shares a 4-byte slot with the precision field in the slider
// records. Widening it would move or enlarge what follows.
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
// 16 bits, so that it fits at offset 34 of PF_PreRenderOutput, straight after two one-byte fields.
typedef short PF_RenderOutputFlags;
typedef A_short PF_SoundChannels;
typedef A_short PF_SoundFormat;
typedef A_short PF_SoundSampleSize;
typedef A_u_long PF_PathID;

typedef int32_t SPErr;
typedef int32_t SPBoolean;  // 4 bytes on Windows, unlike PF_Boolean

// Opaque host types that only appear behind pointers in callback signatures.
struct PF_CustomUIInfo;
// Since the table's contents are not declared, in_data->utils can be passed on or compared with
// null, but no function can be called through it.
struct PF_UtilCallbacks;
struct PF_PluginData;
// A token rather than sample data: checkout_layer_audio fills it, get_audio_data turns it into a
// sample pointer, and checkin_layer_audio gives it back.
typedef void* PF_LayerAudio;
typedef void* PF_SndSamplePtr;
typedef struct PF_PluginData* PF_PluginDataPtr;

// ---------------------------------------------------------------------------
// Small records

struct PF_Pixel {  // 8 bpc, alpha first
  // The field order is the memory order, matching PF_PixelFormat_ARGB32. If a BGRA32 buffer is
  // read through this struct, the alpha field holds blue and the blue field holds alpha, so such a
  // world needs its own channel mapping.
  A_u_char alpha;
  A_u_char red;
  A_u_char green;
  A_u_char blue;
};
typedef PF_Pixel PF_Pixel8;
typedef PF_Pixel PF_UnionablePixel;

struct PF_Pixel16 {  // 16 bpc, channels 0..32768 (not 65535)
  // White is 32768, one more than a signed 16-bit integer can hold, which is why the channels are
  // unsigned. Values from 32769 to 65535 fit the type but lie above white.
  A_u_short alpha;
  A_u_short red;
  A_u_short green;
  A_u_short blue;
};

struct PF_PixelFloat {  // 32-bit float, white is 1.0
  // The type puts no limit on a channel, so values below 0 or above 1.0 can be stored. Clamp when
  // converting to one of the integer pixel types.
  PF_FpShort alpha;
  PF_FpShort red;
  PF_FpShort green;
  PF_FpShort blue;
};
typedef PF_PixelFloat PF_Pixel32;

typedef PF_Pixel* PF_PixelPtr;

struct PF_LRect {
  A_long left;
  A_long top;
  A_long right;
  A_long bottom;
};
// This name and PF_UnionableRect below are aliases of the same struct, so rectangles can be
// assigned between records without conversion.
typedef PF_LRect PF_Rect;
typedef PF_LRect PF_UnionableRect;

struct PF_Point {
  // Each union gives two names to the same four bytes: setting x also sets h, and setting y also
  // sets v.
  union { A_long x; A_long h; };
  union { A_long y; A_long v; };
};

struct PF_RationalScale {
  // The numerator is signed and the denominator unsigned, so dividing them as integers turns a
  // negative numerator into a huge one: -1 / 2u gives 2147483647. Convert to floating point first.
  A_long num;
  A_u_long den;
};

struct PF_SpecVersion {
  // Compare major first and minor second. Treating the pair as a decimal fraction would rank 13.4
  // above 13.28.
  A_short major;
  A_short minor;
};

struct PF_SoundFormatInfo {
  // The double and three shorts take 14 bytes. Two bytes of tail padding bring the record to 16,
  // so num_samples in PF_SoundWorld starts at offset 16.
  PF_FpLong rateF;
  PF_SoundChannels num_channels;
  PF_SoundFormat format;
  PF_SoundSampleSize sample_size;
};

struct PF_SoundWorld {
  PF_SoundFormatInfo fi;
  A_long num_samples;
  void* dataP;
};

// ---------------------------------------------------------------------------
// The world (PF_LayerDef = PF_EffectWorld). Step rows by rowbytes: it may
// include padding past width × pixel size.

struct PF_LayerDef {
  void* reserved0;
  void* reserved1;
  // A bit mask, to be tested with &: a deep, writeable world carries 1 + 2 = 3. Four bytes of
  // padding follow, which put data at offset 24.
  PF_WorldFlags world_flags;
  // Typed as 8-bit pixels whatever the real depth. For 16-bit or float worlds cast it first,
  // because stepping a PF_Pixel pointer advances 4 bytes where the pixels take 8 or 16.
  PF_PixelPtr data;
  // Counted in bytes, so add it to a byte pointer, not to a pixel pointer. Work out y × rowbytes
  // in 64 bits: a 16384 × 16384 float world has rows of 262144 bytes, and its last row starts past
  // 4 billion, beyond the range of A_long.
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
  // Used when the record describes a layer parameter (u.ld), with PF_LayerDefault_MYSELF or
  // PF_LayerDefault_NONE as its value.
  A_long dephault;
};
// An image and a layer parameter are the same struct, so the address of params[i]->u.ld can be
// passed wherever a PF_EffectWorld pointer is expected.
typedef PF_LayerDef PF_EffectWorld;

// ---------------------------------------------------------------------------
// Parameter definitions

inline constexpr int PF_MAX_EFFECT_NAME_LEN = 31;
// These lengths leave out the terminating zero, and the arrays add 1 for it. A message therefore
// has 255 usable characters in a 256-byte field, and a parameter name 31 in 32.
inline constexpr int PF_MAX_EFFECT_MSG_LEN = 255;
inline constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
inline constexpr int PF_MAX_PARAM_VALUE_LEN = 31;
inline constexpr int PF_MAX_PARAM_DESCRIPTION_LEN = 31;

struct PF_SliderDef {
  PF_ParamValue value;
  A_char value_str[PF_MAX_PARAM_VALUE_LEN + 1];
  A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
  // The valid range limits the values a user can enter, while the slider range below sets the ends
  // of the slider's travel and can be narrower.
  PF_ParamValue valid_min;
  PF_ParamValue valid_max;
  PF_ParamValue slider_min;
  PF_ParamValue slider_max;
  PF_ParamValue dephault;
};

struct PF_FixedSliderDef {
  // Every number in this record except precision and display_flags is scaled by 65536, so a
  // default of 25.5 is stored as 1671168.
  PF_Fixed value;
  A_char value_str[PF_MAX_PARAM_VALUE_LEN + 1];
  A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
  PF_Fixed valid_min;
  PF_Fixed valid_max;
  PF_Fixed slider_min;
  PF_Fixed slider_max;
  PF_Fixed dephault;
  A_short precision;
  PF_ValueDisplayFlags display_flags;
};

// Unlike the two sliders above, this record has a phase and no value_str, so its ranges sit at
// other offsets: valid_min is at 48 here and at 68 there. Filling the wrong union member for the
// parameter type puts numbers in the wrong fields.
struct PF_FloatSliderDef {
  PF_FpLong value;  // the current value arrives as a double
  PF_FpLong phase;
  A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
  PF_FpShort valid_min;  // ranges and default are declared as floats
  PF_FpShort valid_max;
  PF_FpShort slider_min;
  PF_FpShort slider_max;
  // A float widened to double keeps its rounding error: a default of 0.1 becomes about
  // 0.1000000015. Comparing value with the literal 0.1 can therefore fail even when the slider is
  // at its default.
  PF_FpShort dephault;
  A_short precision;
  PF_ValueDisplayFlags display_flags;
  PF_FSliderFlags fs_flags;
  PF_FpShort curve_tolerance;
  // One byte followed by three bytes of padding, which bring exponent to offset 84.
  PF_Boolean useExponent;
  PF_FpShort exponent;
};

struct PF_AngleDef {  // degrees, 16.16
  // 90 degrees arrives as 5898240. Divide by 65536 for degrees before converting to radians. Here
  // the default comes second, ahead of the valid range, whereas the slider records keep it after
  // their ranges.
  PF_Fixed value;
  PF_Fixed dephault;
  PF_Fixed valid_min;
  PF_Fixed valid_max;
};

struct PF_CheckBoxDef {
  PF_ParamValue value;
  // The default is a single byte although value is four. The two reserved fields after it fill the
  // slot up to offset 8, where the pointer begins.
  PF_Boolean dephault;
  A_char reserved;
  A_short reserved1;
  // The record holds the label's address, not its text. A label built in a local buffer would
  // dangle once that buffer is gone, while a string literal lasts as long as the module is loaded.
  union { const A_char* nameptr; } u;
};

struct PF_ColorDef {
  // Colours are 8 bits per channel here even when the image is deeper. For a 16-bit world scale by
  // 32768 / 255, which takes 128 to about 16448. For float divide by 255.
  PF_UnionablePixel value;
  PF_UnionablePixel dephault;
};

struct PF_PointDef {  // values in layer pixels, 16.16; defaults in percent, 16.16
  // For a default in the middle of a 1920-pixel-wide layer, x_dephault is 50 percent, or 3276800,
  // while the matching x_value is 960 pixels, or 62914560. The two fields cannot be copied into
  // each other.
  PF_Fixed x_value;
  PF_Fixed y_value;
  // The reserved bytes come before the flag, which puts restrict_bounds at offset 11, the last
  // byte of its 4-byte slot.
  A_char reserved[3];
  PF_Boolean restrict_bounds;
  PF_Fixed x_dephault;
  PF_Fixed y_dephault;
};

struct PF_PopupDef {  // value 1..num_choices
  // Counting starts at 1, so subtract 1 before using the value as an array index.
  PF_ParamValue value;
  // Must agree with the number of items in namesptr: "Low|Medium|High" needs 3, and a dephault of
  // 2 then selects Medium. Both fields are 16 bits although value is 32.
  A_short num_choices;
  A_short dephault;
  union { const A_char* namesptr; } u;  // items separated by '|'
};

typedef PF_Handle PF_ArbitraryH;
struct PF_ArbitraryDef {
  A_short id;
  // Two bytes that fill the 4-byte slot with id. The compiler adds four more, because the handle
  // after them needs 8-byte alignment.
  A_short pad;
  PF_ArbitraryH dephault;
  PF_ArbitraryH value;
  void* refconPV;
};

struct PF_PathDef {
  PF_PathID path_id;
  A_long reserved0;
  A_long dephault;
};

struct PF_ButtonDef {
  PF_ParamValue value;
  // At offset 8, the same place as the pointers in PF_CheckBoxDef and PF_PopupDef, so in a
  // PF_ParamDef all three land at offset 64.
  union { const A_char* namesptr; } u;
};

struct PF_Point3DDef {
  // These are plain doubles, unlike the 16.16 coordinates of PF_PointDef, so they must not be
  // divided by 65536.
  PF_FpLong x_value;
  PF_FpLong y_value;
  PF_FpLong z_value;
  PF_FpLong x_dephault;
  PF_FpLong y_dephault;
  PF_FpLong z_dephault;
  char reserved[16];
};

// Nothing in the union tells which member is in use; PF_ParamDef::param_type does. PF_LayerDef is
// the largest member and sets the size of 120 bytes, which every parameter takes up whatever its
// type.
union PF_ParamDefUnion {
  PF_LayerDef ld;
  PF_SliderDef sd;
  PF_FixedSliderDef fd;
  PF_AngleDef ad;
  PF_CheckBoxDef bd;
  PF_ColorDef cd;
  PF_PointDef td;
  PF_PopupDef pd;
  PF_FloatSliderDef fs_d;
  PF_ArbitraryDef arb_d;
  PF_PathDef path_d;
  PF_ButtonDef button_d;
  PF_Point3DDef point3d_d;
};

struct PF_ParamDef {
  // Both names share one integer: id identifies the parameter when it is added, and change_flags
  // reports an edit to the host later. Writing one overwrites the other.
  union {
    A_long id;
    PF_ChangeFlags change_flags;
  } uu;
  // Takes PF_PUI_ values, while flags further down takes PF_ParamFlag_ values. Both are plain
  // 32-bit integers, so the compiler accepts a mix-up: 1 << 5 disables the control here but means
  // start collapsed there.
  PF_ParamUIFlags ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  // Holds 31 characters and a zero. Limit the copy to the array size, since a longer name would
  // run into flags at offset 48.
  A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_ParamFlags flags;
  A_long unused;
  PF_ParamDefUnion u;
};
// An array of pointers to parameter records, the same shape as the params argument of
// PF_FilterProc. Index 0 is the effect's input layer, so the effect's own parameters start at 1.
typedef PF_ParamDef** PF_ParamList;

// ---------------------------------------------------------------------------
// PF_InData and its embedded callback table. The table is frozen by the
// host: 9 functions, then 3 + 10 reserved slots.

struct PF_InteractCallbacks {
  // Reads a parameter at a chosen time into a record the caller supplies. The time is what_time /
  // time_scale seconds, so 48 at a scale of 24 is 2 seconds. Each successful checkout must be
  // matched by checkin_param on the same record.
  PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                           A_long time_step, A_u_long time_scale, PF_ParamDef* param);
  PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
  // index -1 appends; the host copies *def.
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
  // Poll this during long work. A nonzero result means the user wants to stop: leave the loop,
  // release what was checked out and return that code from the command.
  PF_Err (*abort)(PF_ProgPtr effect_ref);
  // Its result has the same meaning as that of abort, so a loop that reports progress must also
  // stop on a nonzero value.
  PF_Err (*progress)(PF_ProgPtr effect_ref, A_long current, A_long total);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
  // The rate is unsigned 16.16 because common rates do not fit the signed type: 48000 Hz becomes
  // 3145728000, above the signed maximum of 2147483647.
  PF_Err (*checkout_layer_audio)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long start_time,
                                 A_long duration, A_u_long time_scale, PF_UFixed rate,
                                 A_long bytes_per_sample, A_long num_channels, A_long fmt_signed,
                                 PF_LayerAudio* audio);
  PF_Err (*checkin_layer_audio)(PF_ProgPtr effect_ref, PF_LayerAudio audio);
  PF_Err (*get_audio_data)(PF_ProgPtr effect_ref, PF_LayerAudio audio, PF_SndSamplePtr* data0,
                           A_long* num_samples0, PF_UFixed* rate0, A_long* bytes_per_sample0,
                           A_long* num_channels0, A_long* fmt_signed0);
  // The unused slots keep the table at 22 pointers, or 176 bytes. The table is embedded in
  // PF_InData, so dropping a slot would shift the fields after it.
  void* reserved_str[3];
  void* reserved[10];
};

struct SPBasicSuite;

struct PF_InData {
  // Embedded by value at the start of the record, so its functions are called as
  // in_data->inter.add_param(...), with effect_ref below as the first argument.
  PF_InteractCallbacks inter;
  struct PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  PF_Quality quality;
  PF_SpecVersion version;
  A_long serial_num;
  // Compare with PF_ApplId_PremierePro to tell that host apart, for instance before offering its
  // own pixel formats.
  A_long appl_id;  // host application's creator code, e.g. 'PrMr'
  A_long num_params;
  A_long reserved;
  A_long what_cpu;
  A_long what_fpu;
  // Times are counted in units of 1 / time_scale second. With a scale of 30000 and a step of 1001,
  // frame 30 is at 30030, or 1.001 seconds. Convert to double before dividing: time is signed and
  // the scale unsigned, so integer division goes wrong for negative times.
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
  // The render scale as a fraction. At half resolution it is 1/2, so a distance of 40 full-size
  // pixels covers 20 pixels of the image being rendered. Horizontal and vertical factors are
  // separate and can differ.
  PF_RationalScale downsample_x;
  PF_RationalScale downsample_y;
  PF_RationalScale pixel_aspect_ratio;
  PF_InFlags in_flags;
  PF_Handle global_data;
  PF_Handle sequence_data;
  PF_Handle frame_data;
  A_long start_sampL;
  A_long dur_sampL;
  A_long total_sampL;
  PF_SoundWorld src_snd;
  // The way to all other suites: call AcquireSuite through it to get a table, and ReleaseSuite
  // when finished with it.
  SPBasicSuite* pica_basicP;
  A_long pre_effect_source_origin_x;
  A_long pre_effect_source_origin_y;
  PF_Fixed shutter_phase;
};

// ---------------------------------------------------------------------------
// PF_OutData

struct PF_OutData {
  A_u_long my_version;  // PF_VERSION(...)
  A_char name[PF_MAX_EFFECT_NAME_LEN + 1];
  // The effect hands its global data to the host here, and later commands receive it back in the
  // in_data field of the same name. The sequence and frame handles follow the same route.
  PF_Handle global_data;
  // Counts the input layer too, so an effect that adds three parameters reports 4.
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_Handle frame_data;
  A_long width;
  A_long height;
  // Where the input's top left corner lies inside an output buffer that the effect has asked to
  // enlarge. It goes with width and height above.
  PF_Point origin;
  // Uses the PF_OutFlag_ constants, while out_flags2 at the end uses the PF_OutFlag2_ ones. The
  // bit values overlap: 1 << 10 means pixel independence here and smart rendering there.
  PF_OutFlags out_flags;
  // Text longer than 255 characters would overrun into start_sampL. Format it with a length limit,
  // which the sprintf of the ANSI suite does not take.
  A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
  A_long start_sampL;
  A_long dur_sampL;
  PF_SoundWorld dest_snd;
  PF_OutFlags2 out_flags2;
};

// ---------------------------------------------------------------------------
// Smart-render records

struct PF_RenderRequest {
  // An effect that reads neighbouring pixels copies the request and enlarges this rectangle before
  // checking out its input. With a radius of 8, an output span of 0 to 100 needs input from -8 to
  // 108.
  PF_LRect rect;
  PF_Field field;
  PF_ChannelMask channel_mask;
  PF_Boolean preserve_rgb_of_zero_alpha;
  // Fills the three bytes after the one-byte flag, so that reserved starts at offset 28.
  char unused[3];
  A_long reserved[4];
};

struct PF_PreRenderInput {
  PF_RenderRequest output_request;
  // Bits per channel, not per pixel: 8, 16 or 32.
  short bitdepth;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};

// A plain function pointer, so the cleanup routine cannot carry state of its own. What it needs
// must be reachable from the pointer it receives.
typedef void (*PF_DeletePreRenderDataFunc)(void* pre_render_data);

struct PF_PreRenderOutput {
  // The area the effect will really produce for this request, as opposed to max_result_rect, the
  // largest area it could produce if asked for everything.
  PF_LRect result_rect;
  PF_LRect max_result_rect;
  PF_Boolean solid;
  PF_Boolean reserved;
  PF_RenderOutputFlags flags;
  // Reaches the render step as PF_SmartRenderInput::pre_render_data. It is untyped, so both
  // commands must cast to the same struct.
  void* pre_render_data;
  // The host calls this to free pre_render_data when it is done with it, so the render command
  // must not free the data itself. It has to match the way the data was allocated.
  PF_DeletePreRenderDataFunc delete_pre_render_data_func;
};

struct PF_CheckoutResult {
  // This can be smaller than the rectangle requested, because a layer has no pixels beyond its own
  // bounds. Use it, not the request, to work out where input is available.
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
  // The effect chooses checkout_idL and passes the same number to checkout_layer_pixels at render
  // time. Two checkouts in one frame, such as the same layer at two times, need different ids.
  PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_idL,
                           const PF_RenderRequest* req, A_long what_time, A_long time_step,
                           A_u_long time_scale, PF_CheckoutResult* checkout_result);
  // Adds bytes to the identity under which the host caches the frame, for inputs it cannot see by
  // itself. The bytes are taken as they are, so clear any struct padding first, or equal settings
  // may count as different.
  PF_Err (*GuidMixInPtr)(PF_ProgPtr effect_ref, A_u_long buf_sizeLu, const void* buf);
};

// Arrives through the void* extra argument of PF_FilterProc with PF_Cmd_SMART_PRE_RENDER. That
// argument has another type for other commands, so cast it only after checking cmd.
struct PF_PreRenderExtra {
  PF_PreRenderInput* input;
  PF_PreRenderOutput* output;
  PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
  PF_RenderRequest output_request;
  short bitdepth;
  // This field pushes gpu_data to offset 56, against 48 in PF_PreRenderInput, so the two input
  // records cannot stand in for each other even though they begin alike.
  void* pre_render_data;
  const void* gpu_data;
  PF_GPU_Framework what_gpu;
  A_u_long device_index;
};

struct PF_SmartRenderCallbacks {
  // On success *pixels points to a world that belongs to the host. Return it with
  // checkin_layer_pixels and the same id, not with PF_DisposeWorld.
  PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL,
                                  PF_EffectWorld** pixels);
  PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_idL);
  PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

// It has no output member, unlike PF_PreRenderExtra. The render step gets its destination from
// cb->checkout_output instead, and cb is at offset 8 here against 16 there.
struct PF_SmartRenderExtra {
  PF_SmartRenderInput* input;
  PF_SmartRenderCallbacks* cb;
};

// ---------------------------------------------------------------------------
// Suites. Plain C function pointers; SPAPI is empty on Windows.

#define kSPBasicSuite "SP Basic Suite"
// A suite is identified by its name and version together, so each name string below has a version
// constant to be used with it.
inline constexpr int32_t kSPBasicSuiteVersion = 4;
inline constexpr SPErr kSPNoErr = 0;

struct SPBasicSuite {
  // The table comes back as an untyped pointer, and the compiler cannot check the cast. The struct
  // must match the name and version asked for: kPFWorldSuite with version 2 means PF_WorldSuite2.
  // Balance each successful call with a ReleaseSuite for the same pair.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  SPBoolean (*IsEqual)(const char* token1, const char* token2);
  // Memory from here goes back through FreeBlock of this suite, not through free or delete, since
  // it comes from the host's allocator.
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  // The block may move, so its address comes back through newblock. Keep the old pointer until the
  // call has succeeded, or a failure would lose the block.
  SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newblock);
  SPErr (*Undefined)(void);
};

#define kPFANSISuite "PF ANSI Suite"
inline constexpr int32_t kPFANSISuiteVersion1 = 1;

// The order of entries is the interface: a function's offset is its position times 8. pow is the
// twelfth entry, at 11 × 8 = 88. asin and acos stand at the end, away from the other trigonometric
// functions, and must stay there.
struct PF_ANSICallbacksSuite1 {
  A_FpLong (*atan)(A_FpLong);
  A_FpLong (*atan2)(A_FpLong y, A_FpLong x);
  A_FpLong (*ceil)(A_FpLong);
  A_FpLong (*cos)(A_FpLong);
  A_FpLong (*exp)(A_FpLong);
  A_FpLong (*fabs)(A_FpLong);
  A_FpLong (*floor)(A_FpLong);
  A_FpLong (*fmod)(A_FpLong x, A_FpLong y);
  A_FpLong (*hypot)(A_FpLong x, A_FpLong y);
  A_FpLong (*log)(A_FpLong);
  A_FpLong (*log10)(A_FpLong);
  A_FpLong (*pow)(A_FpLong x, A_FpLong y);
  A_FpLong (*sin)(A_FpLong);
  A_FpLong (*sqrt)(A_FpLong);
  A_FpLong (*tan)(A_FpLong);
  // Takes no buffer size, so the caller must make sure the result fits. strcpy below has the same
  // limitation.
  int (*sprintf)(A_char* buffer, const A_char* format, ...);  // C variadic
  A_char* (*strcpy)(A_char* dest, const A_char* src);
  A_FpLong (*asin)(A_FpLong);
  A_FpLong (*acos)(A_FpLong);
};

#define kPFWorldSuite "PF World Suite"
inline constexpr int32_t kPFWorldSuiteVersion2 = 2;

struct PF_WorldSuite2 {
  // Fills in a PF_EffectWorld that the caller provides. With clear_pixB at 0 the pixels have no
  // defined content, so write every one before reading it. A successful call needs a matching
  // PF_DisposeWorld.
  PF_Err (*PF_NewWorld)(PF_ProgPtr effect_ref, A_long widthL, A_long heightL, PF_Boolean clear_pixB,
                        PF_PixelFormat pixel_format, PF_EffectWorld* worldP);
  PF_Err (*PF_DisposeWorld)(PF_ProgPtr effect_ref, PF_EffectWorld* worldP);
  // Use this to tell the three depths apart. PF_WorldFlag_DEEP is a single bit and cannot
  // distinguish 8-bit, 16-bit and float.
  PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* worldP, PF_PixelFormat* pixel_formatP);
};

#define kPFPixelFormatSuite "PF Pixel Format Suite"
inline constexpr int32_t kPFPixelFormatSuiteVersion2 = 2;

struct PF_PixelFormatSuite2 {
  // Formats accumulate, one per call. To replace the list, call PF_ClearSupportedPixelFormats
  // first and add afterwards; clearing last would drop the additions.
  PF_Err (*PF_AddSupportedPixelFormat)(PF_ProgPtr effect_ref, PF_PixelFormat pixel_format);
  PF_Err (*PF_ClearSupportedPixelFormats)(PF_ProgPtr effect_ref);
};

// ---------------------------------------------------------------------------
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

// The effect exports a function of this type. The host calls it, and it answers by calling
// inPluginDataCallBackPtr with the inPtr it was given, the effect's names, the kind
// PF_PluginKind_Effect and the API version. The entry-point name passed must be that of the
// exported PF_FilterProc.
typedef A_Err (*PluginDataEntryFunctionPtr)(PF_PluginDataPtr inPtr,
                                            PF_PluginDataCB inPluginDataCallBackPtr,
                                            SPBasicSuite* inSPBasicSuitePtr,
                                            const char* inHostName, const char* inHostVersion);

// ---------------------------------------------------------------------------
// Constants

// PF_Cmd: the order must not change.
inline constexpr PF_Cmd PF_Cmd_ABOUT = 0;
// Comes before the effect's other work and is where it fills in my_version, out_flags and
// out_flags2. PF_Cmd_GLOBAL_SETDOWN is its counterpart, for freeing global data.
inline constexpr PF_Cmd PF_Cmd_GLOBAL_SETUP = 1;
inline constexpr PF_Cmd PF_Cmd_UNUSED_0 = 2;
inline constexpr PF_Cmd PF_Cmd_GLOBAL_SETDOWN = 3;
// The effect adds its parameters here through add_param and sets out_data->num_params to match.
inline constexpr PF_Cmd PF_Cmd_PARAMS_SETUP = 4;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_SETUP = 5;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_RESETUP = 6;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_FLATTEN = 7;
inline constexpr PF_Cmd PF_Cmd_SEQUENCE_SETDOWN = 8;
inline constexpr PF_Cmd PF_Cmd_DO_DIALOG = 9;
inline constexpr PF_Cmd PF_Cmd_FRAME_SETUP = 10;
inline constexpr PF_Cmd PF_Cmd_RENDER = 11;
inline constexpr PF_Cmd PF_Cmd_FRAME_SETDOWN = 12;
// Sent for parameters that were added with PF_ParamFlag_SUPERVISE.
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
// With PF_OutFlag2_SUPPORTS_SMART_RENDER set, a host that supports it sends this and the next
// command instead of PF_Cmd_RENDER. This one settles rectangles and checks out layers; pixels
// become available in the next.
inline constexpr PF_Cmd PF_Cmd_SMART_PRE_RENDER = 23;
inline constexpr PF_Cmd PF_Cmd_SMART_RENDER = 24;
inline constexpr PF_Cmd PF_Cmd_RESERVED1 = 25;
inline constexpr PF_Cmd PF_Cmd_RESERVED2 = 26;
inline constexpr PF_Cmd PF_Cmd_RESERVED3 = 27;
inline constexpr PF_Cmd PF_Cmd_GET_FLATTENED_SEQUENCE_DATA = 28;
inline constexpr PF_Cmd PF_Cmd_TRANSLATE_PARAMS_TO_PREFS = 29;
inline constexpr PF_Cmd PF_Cmd_RESERVED4 = 30;
inline constexpr PF_Cmd PF_Cmd_SMART_RENDER_GPU = 31;
inline constexpr PF_Cmd PF_Cmd_GPU_DEVICE_SETUP = 32;
inline constexpr PF_Cmd PF_Cmd_GPU_DEVICE_SETDOWN = 33;
// One past the last command, so it works as an array size but is not itself a command.
inline constexpr PF_Cmd PF_Cmd_NUM_CMDS = 34;

// PF_Err and related A_Err values.
inline constexpr PF_Err PF_Err_NONE = 0;
inline constexpr PF_Err PF_Err_OUT_OF_MEMORY = 4;
// Equal to the constant below, so the two cannot both be case labels in one switch. It marks the
// start of the effect-specific codes.
inline constexpr PF_Err PF_FIRST_ERR = 512;
inline constexpr PF_Err PF_Err_INTERNAL_STRUCT_DAMAGED = 512;
inline constexpr PF_Err PF_Err_INVALID_INDEX = 513;
inline constexpr PF_Err PF_Err_UNRECOGNIZED_PARAM_TYPE = 514;
inline constexpr PF_Err PF_Err_INVALID_CALLBACK = 515;
inline constexpr PF_Err PF_Err_BAD_CALLBACK_PARAM = 516;
// Shares the error type but reports a user's cancellation, not a failure. Pass it on as it is,
// without an error message.
inline constexpr PF_Err PF_Interrupt_CANCEL = 517;
inline constexpr PF_Err PF_Err_CANNOT_PARSE_KEYFRAME_TEXT = 518;
inline constexpr A_Err A_Err_NONE = 0;
inline constexpr A_Err A_Err_GENERIC = 1;
inline constexpr A_Err A_Err_STRUCT = 2;
inline constexpr A_Err A_Err_PARAMETER = 3;
inline constexpr A_Err A_Err_ALLOC = 4;
inline constexpr A_Err A_Err_MISSING_SUITE = 13;

// PF_ParamType.
inline constexpr PF_ParamType PF_Param_RESERVED = -1;
// Because the value is 0, a parameter record cleared to zero looks like a layer parameter until
// param_type is set.
inline constexpr PF_ParamType PF_Param_LAYER = 0;
inline constexpr PF_ParamType PF_Param_SLIDER = 1;
// The type decides which union member to fill: this one uses u.fd, the plain slider above u.sd,
// and PF_Param_FLOAT_SLIDER u.fs_d.
inline constexpr PF_ParamType PF_Param_FIX_SLIDER = 2;
inline constexpr PF_ParamType PF_Param_ANGLE = 3;
inline constexpr PF_ParamType PF_Param_CHECKBOX = 4;
inline constexpr PF_ParamType PF_Param_COLOR = 5;
inline constexpr PF_ParamType PF_Param_POINT = 6;
inline constexpr PF_ParamType PF_Param_POPUP = 7;
inline constexpr PF_ParamType PF_Param_CUSTOM = 8;
inline constexpr PF_ParamType PF_Param_NO_DATA = 9;
inline constexpr PF_ParamType PF_Param_FLOAT_SLIDER = 10;
inline constexpr PF_ParamType PF_Param_ARBITRARY_DATA = 11;
inline constexpr PF_ParamType PF_Param_PATH = 12;
// Groups nest by order: the parameters added between this and the matching PF_Param_GROUP_END
// belong to it. Both markers take up an index in the parameter list.
inline constexpr PF_ParamType PF_Param_GROUP_START = 13;
inline constexpr PF_ParamType PF_Param_GROUP_END = 14;
inline constexpr PF_ParamType PF_Param_BUTTON = 15;
inline constexpr PF_ParamType PF_Param_RESERVED2 = 16;
inline constexpr PF_ParamType PF_Param_RESERVED3 = 17;
inline constexpr PF_ParamType PF_Param_POINT_3D = 18;

// PF_ParamFlags.
inline constexpr PF_ParamFlags PF_ParamFlag_RESERVED1 = 1 << 0;
inline constexpr PF_ParamFlags PF_ParamFlag_CANNOT_TIME_VARY = 1 << 1;
inline constexpr PF_ParamFlags PF_ParamFlag_CANNOT_INTERP = 1 << 2;
inline constexpr PF_ParamFlags PF_ParamFlag_COLLAPSE_TWIRLY = 1 << 5;
// The same bit as the name above, so setting both has no extra effect.
inline constexpr PF_ParamFlags PF_ParamFlag_START_COLLAPSED = 1 << 5;
inline constexpr PF_ParamFlags PF_ParamFlag_SUPERVISE = 1 << 6;
// Makes the host read the value field, besides dephault, when a project saved before the parameter
// existed is opened. Set value to whatever keeps the old look.
inline constexpr PF_ParamFlags PF_ParamFlag_USE_VALUE_FOR_OLD_PROJECTS = 1 << 7;
inline constexpr PF_ParamFlags PF_ParamFlag_EXCLUDE_FROM_HAVE_INPUTS_CHANGED = 1 << 8;
inline constexpr PF_ParamFlags PF_ParamFlag_SKIP_REVEAL_WHEN_UNHIDDEN = 1 << 9;

// PF_ParamUIFlags.
inline constexpr PF_ParamUIFlags PF_PUI_NONE = 0;
inline constexpr PF_ParamUIFlags PF_PUI_TOPIC = 1 << 0;
inline constexpr PF_ParamUIFlags PF_PUI_CONTROL = 1 << 1;
inline constexpr PF_ParamUIFlags PF_PUI_STD_CONTROL_ONLY = 1 << 2;
inline constexpr PF_ParamUIFlags PF_PUI_NO_ECW_UI = 1 << 3;
inline constexpr PF_ParamUIFlags PF_PUI_ECW_SEPARATOR = 1 << 4;
inline constexpr PF_ParamUIFlags PF_PUI_DISABLED = 1 << 5;
inline constexpr PF_ParamUIFlags PF_PUI_DONT_ERASE_TOPIC = 1 << 6;
inline constexpr PF_ParamUIFlags PF_PUI_DONT_ERASE_CONTROL = 1 << 7;
inline constexpr PF_ParamUIFlags PF_PUI_RADIO_BUTTON = 1 << 8;
inline constexpr PF_ParamUIFlags PF_PUI_INVISIBLE = 1 << 9;

// PF_ValueDisplayFlags, PF_ChangeFlags, PF_FSliderFlags.
inline constexpr PF_ValueDisplayFlags PF_ValueDisplayFlag_NONE = 0;
inline constexpr PF_ValueDisplayFlags PF_ValueDisplayFlag_PERCENT = 1;
inline constexpr PF_ValueDisplayFlags PF_ValueDisplayFlag_PIXEL = 2;
inline constexpr PF_ValueDisplayFlags PF_ValueDisplayFlag_REVERSE = 8;
inline constexpr PF_ChangeFlags PF_ChangeFlag_NONE = 0;
// After changing a parameter's value, the effect puts this in uu.change_flags so that the host
// takes over the edit.
inline constexpr PF_ChangeFlags PF_ChangeFlag_CHANGED_VALUE = 1;
inline constexpr PF_ChangeFlags PF_ChangeFlag_SET_TO_VARY = 4;
inline constexpr PF_ChangeFlags PF_ChangeFlag_SET_TO_CONSTANT = 8;
inline constexpr PF_FSliderFlags PF_FSliderFlag_NONE = 0;
inline constexpr PF_FSliderFlags PF_FSliderFlag_WANT_PHASE = 1;

// PF_OutFlags (out_data->out_flags).
inline constexpr PF_OutFlags PF_OutFlag_NONE = 0;
// These bits are also declared in the effect's PiPL resource, and the two sets have to agree, so
// change them together.
inline constexpr PF_OutFlags PF_OutFlag_KEEP_RESOURCE_OPEN = 1 << 0;
// Declares that the effect looks at its input at times other than the current one. Without this or
// its automatic counterpart in out_flags2, a cached frame can stay in use after input at another
// time has changed.
inline constexpr PF_OutFlags PF_OutFlag_WIDE_TIME_INPUT = 1 << 1;
inline constexpr PF_OutFlags PF_OutFlag_NON_PARAM_VARY = 1 << 2;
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
// Says the effect handles 16-bit channels. Float is announced separately, by
// PF_OutFlag2_FLOAT_COLOR_AWARE, and needs smart rendering as well.
inline constexpr PF_OutFlags PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25;
inline constexpr PF_OutFlags PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1 << 26;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_FLOAT_ONLY = 1 << 27;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_IIR = 1 << 28;
inline constexpr PF_OutFlags PF_OutFlag_I_SYNTHESIZE_AUDIO = 1 << 29;
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_EFFECT_TOO = 1 << 30;
// As a signed number this bit makes the whole flag word negative, so test it with != 0 and not
// with > 0.
inline constexpr PF_OutFlags PF_OutFlag_AUDIO_EFFECT_ONLY = INT32_MIN;  // bit 31

// PF_OutFlags2 (out_data->out_flags2).
inline constexpr PF_OutFlags2 PF_OutFlag2_NONE = 0;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_QUERY_DYNAMIC_FLAGS = 1 << 0;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_3D_CAMERA = 1 << 1;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_3D_LIGHTS = 1 << 2;
inline constexpr PF_OutFlags2 PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG = 1 << 3;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_AM_THREADSAFE = 1 << 4;
inline constexpr PF_OutFlags2 PF_OutFlag2_CAN_COMBINE_WITH_DESTINATION = 1 << 5;
inline constexpr PF_OutFlags2 PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS = 1 << 6;
inline constexpr PF_OutFlags2 PF_OutFlag2_REVEALS_ZERO_ALPHA = 1 << 7;
inline constexpr PF_OutFlags2 PF_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS = 1 << 8;
// Bits 9 and 11 on either side of this one have no constant here, so the shift counts cannot be
// worked out by counting lines.
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10;
inline constexpr PF_OutFlags2 PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_COLORSPACE_ENUMERATION = 1 << 13;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_AM_DEPRECATED = 1 << 14;
inline constexpr PF_OutFlags2 PF_OutFlag2_PPRO_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER = 1 << 15;
inline constexpr PF_OutFlags2 PF_OutFlag2_AUTOMATIC_WIDE_TIME_INPUT = 1 << 17;
inline constexpr PF_OutFlags2 PF_OutFlag2_I_USE_TIMECODE = 1 << 18;
inline constexpr PF_OutFlags2 PF_OutFlag2_DEPENDS_ON_UNREFERENCED_MASKS = 1 << 19;
inline constexpr PF_OutFlags2 PF_OutFlag2_OUTPUT_IS_WATERMARKED = 1 << 20;
// Goes with GuidMixInPtr in PF_PreRenderCallbacks, which supplies the extra data.
inline constexpr PF_OutFlags2 PF_OutFlag2_I_MIX_GUID_DEPENDENCIES = 1 << 21;
inline constexpr PF_OutFlags2 PF_OutFlag2_AE13_5_THREADSAFE = 1 << 22;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA = 1 << 23;
inline constexpr PF_OutFlags2 PF_OutFlag2_CUSTOM_UI_ASYNC_MANAGER = 1 << 24;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_GPU_RENDER_F32 = 1 << 25;
// Several frames may render at once under this flag, so render code must not write to shared
// static, global or sequence data without synchronisation.
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27;
inline constexpr PF_OutFlags2 PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER = 1 << 28;
inline constexpr PF_OutFlags2 PF_OutFlag2_SUPPORTS_DIRECTX_RENDERING = 1 << 29;

// Other small enums.
inline constexpr PF_Stage PF_Stage_DEVELOP = 0;
inline constexpr PF_Stage PF_Stage_ALPHA = 1;
inline constexpr PF_Stage PF_Stage_BETA = 2;
// The four stages are 0 to 3 and exactly fill the two bits that PF_VERSION gives them.
inline constexpr PF_Stage PF_Stage_RELEASE = 3;
inline constexpr PF_InFlags PF_InFlag_NONE = 0;
inline constexpr PF_InFlags PF_InFlag_PROJECT_IS_RENDER_ONLY = 1;
// Negative, so a plain truth test on quality would count it together with PF_Quality_HI. Compare
// with the constant wanted.
inline constexpr PF_Quality PF_Quality_DRAWING_AUDIO = -1;
inline constexpr PF_Quality PF_Quality_LO = 0;
inline constexpr PF_Quality PF_Quality_HI = 1;
inline constexpr PF_Field PF_Field_FRAME = 0;
inline constexpr PF_Field PF_Field_UPPER = 1;
inline constexpr PF_Field PF_Field_LOWER = 2;
inline constexpr PF_WorldFlags PF_WorldFlag_DEEP = 1;
inline constexpr PF_WorldFlags PF_WorldFlag_WRITEABLE = 2;
inline constexpr PF_ChannelMask PF_ChannelMask_ALPHA = 1;
inline constexpr PF_ChannelMask PF_ChannelMask_RED = 2;
inline constexpr PF_ChannelMask PF_ChannelMask_GREEN = 4;
inline constexpr PF_ChannelMask PF_ChannelMask_BLUE = 8;
// The sum of the four bits above: 1 + 2 + 4 + 8.
inline constexpr PF_ChannelMask PF_ChannelMask_ARGB = 15;
inline constexpr PF_GPU_Framework PF_GPU_Framework_NONE = 0;
inline constexpr PF_GPU_Framework PF_GPU_Framework_OPENCL = 1;
inline constexpr PF_GPU_Framework PF_GPU_Framework_METAL = 2;
inline constexpr PF_GPU_Framework PF_GPU_Framework_CUDA = 3;
inline constexpr PF_GPU_Framework PF_GPU_Framework_DIRECTX = 4;
// Announces that result_rect may be larger than the rectangle the host asked for.
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_RETURNS_EXTRA_PIXELS = 1;
// Set for each frame during pre-render, on top of the GPU support flag in out_flags2, so an effect
// can decline the GPU for particular frames.
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_GPU_RENDER_POSSIBLE = 2;
inline constexpr PF_RenderOutputFlags PF_RenderOutputFlag_RESERVED1 = 4;
inline constexpr A_long PF_LayerDefault_MYSELF = -1;
inline constexpr A_long PF_LayerDefault_NONE = 0;
inline constexpr int PF_MAX_CHAN8 = 255;
// Rounded up, since half of 255 is 127.5. The 16-bit midpoint below is exact: 16384 is half of
// 32768.
inline constexpr int PF_HALF_CHAN8 = 128;
inline constexpr int PF_MAX_CHAN16 = 32768;  // not 65535
inline constexpr int PF_HALF_CHAN16 = 16384;

// The effect interface version this declares, and the one reported at
// registration (PF_AE_PLUG_IN_*).
inline constexpr A_long PF_PLUG_IN_VERSION = 13;
// API numbers are kept as plain integers and are not packed with PF_VERSION, whose minor field has
// four bits: 28 would come out as 12.
inline constexpr A_long PF_PLUG_IN_SUBVERS = 28;
inline constexpr A_long PF_AE_PLUG_IN_VERSION = 13;
inline constexpr A_long PF_AE_PLUG_IN_SUBVERS = 28;

// PF_VERSION: the version word of out_data->my_version and the PiPL's eVER.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build) {
  // The major number is split: its low three bits go to bits 19 to 21 and the next four to bits 26
  // to 29. Major 15 gives 7 << 19 plus 1 << 26, or 0x04380000. Values too large for their field
  // are cut off silently, so build 512 becomes 0. The fields keep their order of weight, so packed
  // versions compare correctly as unsigned numbers.
  return ((vers >> 3) & 0xFu) << 26 | (vers & 7u) << 19 | (subvers & 0xFu) << 15 |
         (bugvers & 0xFu) << 11 | (stage & 3u) << 9 | (build & 0x1FFu);
}
static_assert(PF_VERSION(1, 0, 0, PF_Stage_DEVELOP, 1) == 0x00080001u);
static_assert(PF_VERSION(1, 2, 3, PF_Stage_RELEASE, 4) == 0x00091E04u);
// Covers a major number above 7, the case in which the upper part of the split field is used; the
// two checks above leave it at zero.
static_assert(PF_VERSION(15, 0, 0, PF_Stage_RELEASE, 0) == 0x04380600u);

// Pixel formats. The host builds them with the FIRST character in the LOW
// byte (MAKE_PIXEL_FORMAT_FOURCC), so they read in order in memory; this is
// not the C multi-character literal ('argb' is BGRA32's value).
constexpr PF_PixelFormat MakePixelFormatFourCC(char c0, char c1, char c2, char c3) {
  // Going through unsigned char stops a character above 127 from being sign-extended over the
  // other bytes, and uint32_t keeps the shift by 24 out of signed arithmetic. For 'a', 'r', 'g',
  // 'b' the bytes 61, 72, 67, 62 give 0x62677261.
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
// These checks tie each hexadecimal constant to its characters, so a mistyped digit or swapped
// byte stops the build.
static_assert(PF_PixelFormat_ARGB32 == MakePixelFormatFourCC('a', 'r', 'g', 'b'));
static_assert(PF_PixelFormat_ARGB64 == MakePixelFormatFourCC('a', 'e', '1', '6'));
static_assert(PF_PixelFormat_ARGB128 == MakePixelFormatFourCC('a', 'e', '3', '2'));
static_assert(PF_PixelFormat_INVALID == MakePixelFormatFourCC('b', 'a', 'd', 'f'));
static_assert(PF_PixelFormat_GPU_BGRA128 == MakePixelFormatFourCC('@', 'C', 'D', 'A'));
static_assert(PF_PixelFormat_BGRA32 == MakePixelFormatFourCC('b', 'g', 'r', 'a'));
static_assert(PF_PixelFormat_VUYA32 == MakePixelFormatFourCC('v', 'u', 'y', 'a'));

// Application codes, registration kind and PiPL keys are the other way round:
// the first character in the MOST significant byte (the C multi-character
// literal's value under both MSVC and GCC).
constexpr A_long MakeFourCharCode(char c0, char c1, char c2, char c3) {
  // The same casts as in MakePixelFormatFourCC with the shifts reversed: 'P', 'r', 'M', 'r' gives
  // 0x50724D72. Passing a code through the wrong one of the two functions yields its bytes
  // backwards.
  return static_cast<A_long>(static_cast<uint32_t>(static_cast<unsigned char>(c0)) << 24 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c1)) << 16 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c2)) << 8 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c3)));
}
inline constexpr A_long PF_ApplId_PremierePro = 0x50724D72;  // 'PrMr' (doc)
inline constexpr A_long PF_PluginKind_Effect = 0x65464B54;   // 'eFKT'
inline constexpr A_long AE_RESERVED_INFO = 8;
static_assert(PF_ApplId_PremierePro == MakeFourCharCode('P', 'r', 'M', 'r'));
static_assert(PF_PluginKind_Effect == MakeFourCharCode('e', 'F', 'K', 'T'));

// ---------------------------------------------------------------------------
// Layout checks: the measured Win64 figures. The same hold on Linux
// x86-64 because every member has a fixed-width type.

static_assert(sizeof(void*) == 8, "the host interface is declared for 64-bit targets only");

// Expands to two checks and leaves off the last semicolon, which the use supplies. The # operator
// puts the type's name into the message, so a failed build says which record has slipped.
#define VORTELLE_LAYOUT(T, size, align) \
  static_assert(sizeof(T) == (size), #T " size"); \
  static_assert(alignof(T) == (align), #T " alignment")
// The member may be a path such as u.sd.value, which lets the checks below confirm positions
// inside nested unions.
#define VORTELLE_AT(T, member, offset) \
  static_assert(offsetof(T, member) == (offset), #T "::" #member " offset")

VORTELLE_LAYOUT(PF_Boolean, 1, 1);
VORTELLE_LAYOUT(SPBoolean, 4, 4);
VORTELLE_LAYOUT(PF_PixelPtr, 8, 8);
VORTELLE_LAYOUT(PF_ProgPtr, 8, 8);
VORTELLE_LAYOUT(PF_Handle, 8, 8);

// An alignment of 1 means that a pixel can start at any byte address, so the rows of an 8-bit
// image need no alignment of their own.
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

// Three gaps come from pointer alignment: four bytes each before data, platform_ref and
// reserved_long4. Inserting a 4-byte field in one of them would leave the size unchanged, which is
// why offsets are checked as well.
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
VORTELLE_LAYOUT(PF_ParamDefUnion, 120, 8);

// The total is the 56-byte header plus the 120-byte union.
VORTELLE_LAYOUT(PF_ParamDef, 176, 8);
VORTELLE_AT(PF_ParamDef, uu, 0);
VORTELLE_AT(PF_ParamDef, uu.id, 0);
VORTELLE_AT(PF_ParamDef, uu.change_flags, 0);
VORTELLE_AT(PF_ParamDef, ui_flags, 4);
VORTELLE_AT(PF_ParamDef, ui_width, 8);
VORTELLE_AT(PF_ParamDef, ui_height, 10);
VORTELLE_AT(PF_ParamDef, param_type, 12);
VORTELLE_AT(PF_ParamDef, name, 16);
VORTELLE_AT(PF_ParamDef, flags, 48);
VORTELLE_AT(PF_ParamDef, unused, 52);
VORTELLE_AT(PF_ParamDef, u, 56);
// Nested offsets are the union's start plus the member's own: u.sd.valid_min is 56 + 68 = 124,
// while u.fs_d.valid_min is 56 + 48 = 104.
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
VORTELLE_AT(PF_ParamDef, u.td.restrict_bounds, 67);
VORTELLE_AT(PF_ParamDef, u.td.x_dephault, 68);
VORTELLE_AT(PF_ParamDef, u.td.y_dephault, 72);
VORTELLE_AT(PF_ParamDef, u.bd.value, 56);
VORTELLE_AT(PF_ParamDef, u.bd.u.nameptr, 64);
VORTELLE_AT(PF_ParamDef, u.button_d.u.namesptr, 64);
VORTELLE_AT(PF_ParamDef, u.cd.value, 56);
VORTELLE_AT(PF_ParamDef, u.ld.data, 80);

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

// The last field ends at 404, and alignment to 8 rounds the size up to 408.
VORTELLE_LAYOUT(PF_InData, 408, 8);
VORTELLE_AT(PF_InData, inter, 0);
VORTELLE_AT(PF_InData, inter.add_param, 16);
VORTELLE_AT(PF_InData, utils, 176);
VORTELLE_AT(PF_InData, effect_ref, 184);
// From here to in_flags the fields are packed in 4-byte steps without gaps, ending at 312, where
// the 8-byte handles begin.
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
VORTELLE_AT(PF_InData, src_snd, 352);
VORTELLE_AT(PF_InData, pica_basicP, 384);
VORTELLE_AT(PF_InData, pre_effect_source_origin_x, 392);
VORTELLE_AT(PF_InData, pre_effect_source_origin_y, 396);
VORTELLE_AT(PF_InData, shutter_phase, 400);

// The same size as PF_InData, though the layouts differ, so a size check alone would not notice
// the two being swapped.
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
// PF_RenderRequest is 44 bytes with an alignment of 4, so bitdepth follows at 44 and two bytes of
// padding lead to the pointer at 48.
VORTELLE_LAYOUT(PF_PreRenderInput, 64, 8);
VORTELLE_AT(PF_PreRenderInput, output_request, 0);
VORTELLE_AT(PF_PreRenderInput, output_request.rect, 0);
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
// It holds no pointers, so its alignment is 4 and its size need not be a multiple of 8.
VORTELLE_LAYOUT(PF_CheckoutResult, 76, 4);
VORTELLE_AT(PF_CheckoutResult, result_rect, 0);
VORTELLE_AT(PF_CheckoutResult, max_result_rect, 16);
VORTELLE_AT(PF_CheckoutResult, par, 32);
VORTELLE_AT(PF_CheckoutResult, solid, 40);
VORTELLE_AT(PF_CheckoutResult, ref_width, 44);
VORTELLE_AT(PF_CheckoutResult, ref_height, 48);
VORTELLE_AT(PF_CheckoutResult, reserved, 52);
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
// 19 function pointers of 8 bytes each make 152. The offsets checked below are spread through the
// table, so an entry added, lost or moved across one of them is caught.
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

#undef VORTELLE_AT
#undef VORTELLE_LAYOUT
