// Small records shared by the larger ones: rectangles, points, ratios, versions, sound.
#pragma once

#include "effect_api/types.h"

// Edges are signed, so a rectangle may start left of or above the origin.
struct PF_LRect {
  A_long left;
  A_long top;
  A_long right;
  A_long bottom;
};
typedef PF_LRect PF_Rect;
typedef PF_LRect PF_UnionableRect;

// Each union gives one coordinate two names: writing x also changes h, and writing y also changes
// v.
struct PF_Point {
  union { A_long x; A_long h; };
  union { A_long y; A_long v; };
};

struct PF_RationalScale {
  A_long num;
  A_u_long den;
};

struct PF_SpecVersion {
  A_short major;
  A_short minor;
};

struct PF_SoundFormatInfo {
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
