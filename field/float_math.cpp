/*
 * Runs the lane templates with a single lane, so these scalar calls follow the same operation
 * sequence as wider instances of those templates.
 */
#include "field/float_math.h"

#include "field/fluid_kernel.h"
#include "field/lane_math.h"
#include "field/lanes_scalar.h"

namespace vortelle {

float SinF(float v) {
  float s, c;
  SinCos<ScalarLanes>(v, s, c);
  return s;
}

float CosF(float v) {
  float s, c;
  SinCos<ScalarLanes>(v, s, c);
  return c;
}

float Atan2F(float y, float x) { return Atan2<ScalarLanes>(y, x); }
float FmodF(float x, float y) { return Fmod<ScalarLanes>(x, y); }
float FmodTwoPiF(float x) { return FmodByConstant<ScalarLanes>(x, fluid_kernel::kTwoPiF); }
float PowF(float base, float exponent) { return Pow<ScalarLanes>(base, exponent); }
float SqrtF(float v) { return ScalarLanes::Sqrt(v); }

// Only NaN differs from itself. Two NaNs give NaN, and equal arguments return b.
float MaxF(float a, float b) {
  if (a != a) return b;
  if (b != b) return a;
  return a > b ? a : b;
}

}  // namespace vortelle
