// The frei0r source's parameters: one row each, in the order hosts list them
// and ffmpeg's filter_params takes them. The source declares them from these
// rows, `vortelle frei0r` writes a host's words from them, and the guide's
// table is checked against them.
//
// frei0r doubles are nominally 0 to 1: GStreamer refuses anything else and
// MLT (Kdenlive, Shotcut) builds its controls over that range. Each row maps
// a host's number onto the effect's own value, and every default is a short
// decimal, so that a host writing a default back (MLT prints it with six
// digits) changes no pixel. ffmpeg and MLT pass numbers beyond 0 to 1 on as
// they are: those are mapped the same way, then held to the effect's range;
// NaN gives the default.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "effect/param_table.h"

namespace vortelle {

enum class Frei0rUnit {
  kFrameWidth,    // Offset X: a fraction of the frame's width, in pixels for the effect
  kFrameHeight,   // Offset Y: a fraction of the frame's height
  kSliderSpan,    // x × the slider's valid maximum, held to its valid range
  kWholeSpan,     // round(x × the slider's valid maximum), held to its valid range
  kPopupItem,     // round(x × (items − 1)) + 1: 0, 0.5 and 1 for three items
  kTurn,          // x × 360 degrees
  kLoopFrames,    // round(x × 10000) frames in the loop, 0 (a still) to 1000000
  kLoopRate,      // x × 1000 frames a second, 0 to 1000
  kMilliseconds,  // a switch: the host's time is in milliseconds (ffmpeg), not seconds
};

struct Frei0rParam {
  const char* name;  // what hosts show; GStreamer lower-cases it, spaces to dashes
  Frei0rUnit unit;
  ParamId effect;    // the effect parameter it sets; kInput for the loop's own rows
};

inline constexpr Frei0rParam kFrei0rParams[] = {
    {"Offset X", Frei0rUnit::kFrameWidth, kOffset},
    {"Offset Y", Frei0rUnit::kFrameHeight, kOffset},
    {RowOf(kScale).name, Frei0rUnit::kSliderSpan, kScale},
    {RowOf(kBaseNoiseScale).name, Frei0rUnit::kSliderSpan, kBaseNoiseScale},
    {RowOf(kFlowType).name, Frei0rUnit::kPopupItem, kFlowType},
    {RowOf(kFlowAngle).name, Frei0rUnit::kTurn, kFlowAngle},
    {RowOf(kFlowStrength).name, Frei0rUnit::kSliderSpan, kFlowStrength},
    {RowOf(kFlowScale).name, Frei0rUnit::kSliderSpan, kFlowScale},
    {RowOf(kMaximumSharpness).name, Frei0rUnit::kSliderSpan, kMaximumSharpness},
    {RowOf(kSharpnessDensity).name, Frei0rUnit::kSliderSpan, kSharpnessDensity},
    {RowOf(kSharpnessMapScale).name, Frei0rUnit::kSliderSpan, kSharpnessMapScale},
    {RowOf(kContrast).name, Frei0rUnit::kSliderSpan, kContrast},
    {RowOf(kRandomSeed).name, Frei0rUnit::kWholeSpan, kRandomSeed},
    {RowOf(kAnimationPhase).name, Frei0rUnit::kTurn, kAnimationPhase},
    {"Loop Frames", Frei0rUnit::kLoopFrames, kInput},
    {"Loop Frame Rate", Frei0rUnit::kLoopRate, kInput},
    {"Time In Milliseconds", Frei0rUnit::kMilliseconds, kInput},
};
inline constexpr int kFrei0rParamCount = static_cast<int>(std::size(kFrei0rParams));

namespace frei0r_units {

inline constexpr double kLoopFramesSpan = 10000;
inline constexpr double kMaxLoopFrames = 1000000;  // as `vortelle loop --frames`
inline constexpr double kLoopRateSpan = 1000;
inline constexpr double kDefaultLoopRate = 30;     // as `vortelle loop --fps`
// Angles and offsets reach the effect in 16.16 fixed point, which holds
// ±32768; a loop adds up to one turn to the phase.
inline constexpr double kLargestOffset = 32767;
inline constexpr double kLargestAngle = 32767 - 360;

inline double Held(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Effect units per 1.0 of the host's number.
inline double Span(const Frei0rParam& p, int width, int height) {
  switch (p.unit) {
    case Frei0rUnit::kFrameWidth: return width;
    case Frei0rUnit::kFrameHeight: return height;
    case Frei0rUnit::kSliderSpan: return RowOf(p.effect).float_slider.valid_max;
    case Frei0rUnit::kWholeSpan: return RowOf(p.effect).int_slider.valid_max;
    case Frei0rUnit::kPopupItem: return RowOf(p.effect).popup.num_choices - 1;
    case Frei0rUnit::kTurn: return 360;
    case Frei0rUnit::kLoopFrames: return kLoopFramesSpan;
    case Frei0rUnit::kLoopRate: return kLoopRateSpan;
    case Frei0rUnit::kMilliseconds: return 1;
  }
  return 1;
}

}  // namespace frei0r_units

// The value in the effect's (and the command line's) own terms: pixels,
// slider value, item number, seed, degrees; the loop's frames and rate; 1 or
// 0 for the switch. The offset's default is a percentage of the frame.
inline double Frei0rDefaultEffectValue(const Frei0rParam& p, int width, int height) {
  switch (p.unit) {
    case Frei0rUnit::kSliderSpan: return RowOf(p.effect).float_slider.dephault;
    case Frei0rUnit::kWholeSpan: return RowOf(p.effect).int_slider.dephault;
    case Frei0rUnit::kPopupItem: return RowOf(p.effect).popup.dephault;
    case Frei0rUnit::kTurn: return RowOf(p.effect).angle.dephault / 65536.0;
    case Frei0rUnit::kFrameWidth: return RowOf(p.effect).point.x_dephault / 65536.0 / 100 * width;
    case Frei0rUnit::kFrameHeight: return RowOf(p.effect).point.y_dephault / 65536.0 / 100 * height;
    case Frei0rUnit::kLoopRate: return frei0r_units::kDefaultLoopRate;
    case Frei0rUnit::kLoopFrames:
    case Frei0rUnit::kMilliseconds: return 0;
  }
  return 0;
}

// The host's number x as the effect's value, for a width × height frame.
inline double Frei0rToEffectValue(const Frei0rParam& p, double x, int width, int height) {
  using namespace frei0r_units;
  if (std::isnan(x)) return Frei0rDefaultEffectValue(p, width, height);
  const double v = x * Span(p, width, height);  // ±inf stays ±inf and is held below
  switch (p.unit) {
    case Frei0rUnit::kFrameWidth:
    case Frei0rUnit::kFrameHeight: return Held(v, -kLargestOffset, kLargestOffset);
    case Frei0rUnit::kSliderSpan: {
      const FloatSliderRow& s = RowOf(p.effect).float_slider;
      return Held(v, s.valid_min, s.valid_max);
    }
    case Frei0rUnit::kWholeSpan: {
      const IntSliderRow& s = RowOf(p.effect).int_slider;
      return std::round(Held(v, s.valid_min, s.valid_max));
    }
    case Frei0rUnit::kPopupItem: return std::round(Held(v, 0, Span(p, width, height))) + 1;
    case Frei0rUnit::kTurn: return Held(v, -kLargestAngle, kLargestAngle);
    case Frei0rUnit::kLoopFrames: return std::round(Held(v, 0, kMaxLoopFrames));
    case Frei0rUnit::kLoopRate: return Held(v, 0, kLoopRateSpan);
    case Frei0rUnit::kMilliseconds: return x >= 0.5 ? 1 : 0;  // frei0r's bool
  }
  return v;
}

// Whether two effect values paint the same: compared as the effect reads
// them (a float, 16.16 fixed point, a whole number).
inline bool Frei0rSameEffectValue(const Frei0rParam& p, double a, double b) {
  switch (p.unit) {
    case Frei0rUnit::kSliderSpan:
    case Frei0rUnit::kLoopRate: return static_cast<float>(a) == static_cast<float>(b);
    case Frei0rUnit::kFrameWidth:
    case Frei0rUnit::kFrameHeight:
    case Frei0rUnit::kTurn: return std::round(a * 65536.0) == std::round(b * 65536.0);
    default: return a == b;
  }
}

// The shortest decimal the host can be given for the effect value v: it maps
// back onto v exactly, where any value within the row's range can be had.
inline double Frei0rValueFor(const Frei0rParam& p, double v, int width, int height) {
  const double first = p.unit == Frei0rUnit::kPopupItem ? 1 : 0;  // items count from 1
  const double exact = (v - first) / frei0r_units::Span(p, width, height);
  double scale = 1;
  for (int digits = 0; digits <= 17; ++digits, scale *= 10) {
    const double x = std::round(exact * scale) / scale;
    if (Frei0rSameEffectValue(p, Frei0rToEffectValue(p, x, width, height), v)) return x;
  }
  return exact;
}

// A number as the shortest text without an exponent that reads back as the
// same double (hosts read "0.00012" more surely than "1.2e-04").
inline std::string Frei0rNumberText(double x) {
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

// A float as the shortest text that reads back as the same float.
inline std::string Frei0rFloatText(float x) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

// The row's default as hosts are told it, whatever the frame's size.
inline double Frei0rDefault(const Frei0rParam& p) {
  constexpr int kPercent = 100;  // a frame 100 pixels wide and high: the offset's percent as pixels
  return Frei0rValueFor(p, Frei0rDefaultEffectValue(p, kPercent, kPercent), kPercent, kPercent);
}

// What the row does, for hosts' tooltips and the guide.
inline std::string Frei0rExplanation(const Frei0rParam& p) {
  using namespace frei0r_units;
  const std::string span = Frei0rNumberText(Span(p, 1, 1));
  switch (p.unit) {
    case Frei0rUnit::kFrameWidth: return "Offset right, in frame widths (1 = one width)";
    case Frei0rUnit::kFrameHeight: return "Offset down, in frame heights (1 = one height)";
    case Frei0rUnit::kSliderSpan: {
      const FloatSliderRow& s = RowOf(p.effect).float_slider;
      const std::string range = " (" + Frei0rFloatText(s.valid_min) + " to " + Frei0rFloatText(s.valid_max) + ")";
      return std::string(p.name) + (span == "1" ? " itself" : " / " + span) + range;
    }
    case Frei0rUnit::kWholeSpan: {
      const IntSliderRow& s = RowOf(p.effect).int_slider;
      return std::string(p.name) + " / " + span + ", rounded (" + std::to_string(s.valid_min) + " to " +
             std::to_string(s.valid_max) + ")";
    }
    case Frei0rUnit::kPopupItem: {
      std::string items = RowOf(p.effect).popup.items;
      std::string text;
      for (int i = 0; i < RowOf(p.effect).popup.num_choices; ++i) {
        const size_t bar = items.find('|');
        text += (i > 0 ? ", " : "") + Frei0rNumberText(static_cast<double>(i) / Span(p, 1, 1)) + " " +
                items.substr(0, bar);
        items = bar == std::string::npos ? "" : items.substr(bar + 1);
      }
      return text;
    }
    case Frei0rUnit::kTurn: return std::string(p.name) + " in turns (1 = 360 degrees)";
    case Frei0rUnit::kLoopFrames:
      return "Frames in the loop / " + span + ", rounded (0 = a still picture)";
    case Frei0rUnit::kLoopRate: return "Frames per second of the loop / " + span;
    case Frei0rUnit::kMilliseconds: return "The host's time is in milliseconds (set it for ffmpeg)";
  }
  return "";
}

// Frame k of a loop of `frames` at `rate` frames a second, from a host's
// time: the nearest frame to t × rate, counted round the loop. Any time, NaN
// and infinities included, gives a frame 0 .. frames − 1.
inline int64_t Frei0rLoopFrame(double time, bool milliseconds, double rate, int64_t frames) {
  if (frames <= 0) return 0;
  const double seconds = milliseconds ? time / 1000 : time;
  const double k = std::round(seconds * rate);
  if (!std::isfinite(k)) return 0;
  double wrapped = std::fmod(k, static_cast<double>(frames));
  if (wrapped < 0) wrapped += static_cast<double>(frames);
  return static_cast<int64_t>(wrapped);
}

}  // namespace vortelle
