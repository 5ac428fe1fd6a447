// Parameter definitions: PF_ParamDef, its per-type records, and the parameter
// types and flags.
#pragma once

#include "effect_api/types.h"
#include "effect_api/worlds.h"

// Parameter definitions

inline constexpr int PF_MAX_EFFECT_NAME_LEN = 31;
// The lengths leave out the terminating zero, so a buffer is declared with one more: 255 + 1 gives
// 256 characters. A copy limited to the constant still has to write the terminator itself.
inline constexpr int PF_MAX_EFFECT_MSG_LEN = 255;
inline constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
inline constexpr int PF_MAX_PARAM_VALUE_LEN = 31;
inline constexpr int PF_MAX_PARAM_DESCRIPTION_LEN = 31;

// Carries two ranges: valid_min to valid_max bounds what may be typed, and slider_min to
// slider_max is the part the slider covers. The slider range should lie within the valid one.
struct PF_SliderDef {
  PF_ParamValue value;
  A_char value_str[PF_MAX_PARAM_VALUE_LEN + 1];
  A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
  PF_ParamValue valid_min;
  PF_ParamValue valid_max;
  PF_ParamValue slider_min;
  PF_ParamValue slider_max;
  PF_ParamValue dephault;
};

// Lines up with PF_SliderDef up to dephault, but its numbers are 16.16: 1.5 is stored as 98304,
// which is 1.5 * 65536. A plain integer stored here would be read as a tiny fraction.
struct PF_FixedSliderDef {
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

struct PF_FloatSliderDef {
  PF_FpLong value;  // the current value arrives as a double
  PF_FpLong phase;
  A_char value_desc[PF_MAX_PARAM_DESCRIPTION_LEN + 1];
  // A float widened to double is not always the decimal that was written: 0.1f differs from 0.1.
  // Compare value with these limits by order, not by equality.
  PF_FpShort valid_min;  // ranges and default are declared as floats
  PF_FpShort valid_max;
  PF_FpShort slider_min;
  PF_FpShort slider_max;
  PF_FpShort dephault;
  A_short precision;
  PF_ValueDisplayFlags display_flags;
  PF_FSliderFlags fs_flags;
  PF_FpShort curve_tolerance;
  PF_Boolean useExponent;
  PF_FpShort exponent;
};

// A right angle is 90 * 65536 = 5898240. The signed 32-bit range ends just below 32768 degrees, so
// several turns fit but not an unlimited number.
struct PF_AngleDef {  // degrees, 16.16
  PF_Fixed value;
  PF_Fixed dephault;
  PF_Fixed valid_min;
  PF_Fixed valid_max;
};

struct PF_CheckBoxDef {
  PF_ParamValue value;
  PF_Boolean dephault;
  A_char reserved;
  A_short reserved1;
  // Holds only a pointer, so the text must outlive this record. A string literal does, a local
  // buffer does not.
  union { const A_char* nameptr; } u;
};

struct PF_ColorDef {
  PF_UnionablePixel value;
  PF_UnionablePixel dephault;
};

// The two units are easy to mix up: a default in the centre is 50 * 65536 = 3276800, not half of a
// pixel size, while a value of 100 pixels is 6553600.
struct PF_PointDef {  // values in layer pixels, 16.16; defaults in percent, 16.16
  PF_Fixed x_value;
  PF_Fixed y_value;
  A_char reserved[3];
  PF_Boolean restrict_bounds;
  PF_Fixed x_dephault;
  PF_Fixed y_dephault;
};

// num_choices must agree with the text: "A|B|C" has two separators and three items. Zero is not a
// valid choice, so subtract 1 before using value as an array index.
struct PF_PopupDef {  // value 1..num_choices
  PF_ParamValue value;
  A_short num_choices;
  A_short dephault;
  union { const A_char* namesptr; } u;  // items separated by '|'
};

typedef PF_Handle PF_ArbitraryH;
// dephault and value are handles to data whose format belongs to the effect, so the record holds
// references and not the data itself.
struct PF_ArbitraryDef {
  A_short id;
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
  union { const A_char* namesptr; } u;
};

struct PF_Point3DDef {
  PF_FpLong x_value;
  PF_FpLong y_value;
  PF_FpLong z_value;
  PF_FpLong x_dephault;
  PF_FpLong y_dephault;
  PF_FpLong z_dephault;
  char reserved[16];
};

// The members share the same bytes, and param_type in PF_ParamDef says which one is in use. Check
// it before reading a member.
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
  // id and change_flags occupy the same four bytes. Storing one destroys the other, so they can't
  // both be kept in the same record.
  union {
    A_long id;
    PF_ChangeFlags change_flags;
  } uu;
  PF_ParamUIFlags ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_ParamFlags flags;
  A_long unused;
  PF_ParamDefUnion u;
};
typedef PF_ParamDef** PF_ParamList;

// PF_ParamType.
inline constexpr PF_ParamType PF_Param_RESERVED = -1;
// Zero is a real type, so a PF_ParamDef cleared to zero already describes a layer. Set param_type
// explicitly for anything else.
inline constexpr PF_ParamType PF_Param_LAYER = 0;
inline constexpr PF_ParamType PF_Param_SLIDER = 1;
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
// Opens a group that PF_Param_GROUP_END closes. Both are parameters in their own right and take up
// an index, so adding a group shifts the ones after it.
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
// The same bit as PF_ParamFlag_COLLAPSE_TWIRLY, so the two names can't be told apart once stored.
inline constexpr PF_ParamFlags PF_ParamFlag_START_COLLAPSED = 1 << 5;
inline constexpr PF_ParamFlags PF_ParamFlag_SUPERVISE = 1 << 6;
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
// The value 4 is skipped, so these are bits to combine and not a running count: percent with
// reverse is 1 | 8 = 9.
inline constexpr PF_ValueDisplayFlags PF_ValueDisplayFlag_REVERSE = 8;
inline constexpr PF_ChangeFlags PF_ChangeFlag_NONE = 0;
inline constexpr PF_ChangeFlags PF_ChangeFlag_CHANGED_VALUE = 1;
// These are bits too, and one change can set several, so test with & and not with ==.
inline constexpr PF_ChangeFlags PF_ChangeFlag_SET_TO_VARY = 4;
inline constexpr PF_ChangeFlags PF_ChangeFlag_SET_TO_CONSTANT = 8;
inline constexpr PF_FSliderFlags PF_FSliderFlag_NONE = 0;
inline constexpr PF_FSliderFlags PF_FSliderFlag_WANT_PHASE = 1;

// A layer parameter's default.
inline constexpr A_long PF_LayerDefault_MYSELF = -1;
// Zero, so a cleared definition has no default layer, and PF_LayerDefault_MYSELF has to be set
// explicitly.
inline constexpr A_long PF_LayerDefault_NONE = 0;
