// The gray value of the fluid field, written once over a lane type (see
// lanes_scalar.h). SampleFluidField is its one-lane instance; the frame
// renderer runs its SIMD instances over rows.
#pragma once

#include "field/force_inline.h"
#include "field/frame_constants.h"
#include "field/lane_math.h"
#include "field/noise_kernel.h"

namespace vortelle::fluid_kernel {

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr float kTwoPiF = 6.2831855f;

// v in [0, 1]; NaN gives 0.
template <class L>
VORTELLE_INLINE typename L::F Clamp01(typename L::F v) {
  using F = typename L::F;
  return L::Select(v >= 0.0f, L::Select(v < 1.0f, v, F(1.0f)), F(0.0f));
}

// atan2 lifted into [0, 2π]: a negative angle gets 2π added in double.
template <class L>
VORTELLE_INLINE typename L::F PolarAngle(typename L::F dy, typename L::F dx) {
  using D = typename L::D;
  const typename L::F phi = Atan2<L>(dy, dx);
  D wide[L::kHalves];
  L::Widen(phi, wide);
#pragma GCC unroll 2
  for (int h = 0; h < L::kHalves; ++h) wide[h] = wide[h] + kTwoPi;
  return L::Select(phi < 0.0f, L::Narrow(wide), phi);
}

template <class L>
VORTELLE_INLINE typename L::F WrapAngle(typename L::F theta) {
  const typename L::F r = FmodByConstant<L>(theta, kTwoPiF);
  return L::Select(r < 0.0f, r + kTwoPiF, r);
}

// (3 − 2t)·t² of t = v's place in [low, low + width], clamped to 0..1.
template <class L>
VORTELLE_INLINE typename L::F Smoothstep(typename L::F v, float low, float width) {
  using F = typename L::F;
  const F t = Clamp01<L>((v - low) / width);
  return (3.0f - (t + t)) * (t * t);
}

template <class L>
VORTELLE_INLINE typename L::F SharpnessCurve(typename L::F s, int32_t curve, float exponent) {
  if (curve > 0) return Pow<L>(s, typename L::F(exponent));
  if (curve < 0) return 1.0f - Pow<L>(1.0f - s, typename L::F(exponent));
  return s;
}

// The zoomed point moved along the flow.
template <class L>
struct FlowedPoint {
  typename L::F x, y;
};

template <class L>
VORTELLE_INLINE FlowedPoint<L> Flow(typename L::F x, typename L::F y, const FrameConstants& c) {
  using F = typename L::F;
  const F ax = x + c.offsetX, ay = y + c.offsetY;
  const F X = (ax - 0.5f) * c.zoom + 0.5f, Y = (ay - 0.5f) * c.zoom + 0.5f;

  // Move the zoomed point along the flow. Flow types other than Swirl and
  // Turbulence (a damaged project) flow as Directional, the popup's default.
  F flowed_x, flowed_y;
  if (c.flowType == kFlowSwirl) {
    // Turns about (1, 1) of the zoomed space.
    const F dx = X - 1.0f, dy = Y - 1.0f;
    const F phi = PolarAngle<L>(dy, dx);
    const F r = L::Sqrt(dx * dx + dy * dy);
    const F theta = r * c.flowScale + (c.flowAngle + phi);
    F sin_theta, cos_theta;
    SinCos<L>(theta, sin_theta, cos_theta);
    const F q = (cos_theta + sin_theta) * 0.7071f;
    const F n = noise_kernel::SimplexNoise4<L>(c.flowFrequency * q, F(0.0f), c.randomSeed);
    const F m = (n * c.flowStrength) * c.flowAmplitude;
    F sin_wrapped, cos_wrapped;
    SinCos<L>(WrapAngle<L>(theta), sin_wrapped, cos_wrapped);
    flowed_x = X + cos_wrapped * m;
    flowed_y = Y + sin_wrapped * m;
  } else {
    F n;
    if (c.flowType == kFlowTurbulence) {
      // The flow noise is read at the zoomed point turned by the flow angle.
      n = noise_kernel::SimplexNoise4<L>((c.flowSin * Y + c.flowCos * X) * c.flowFrequency,
                                         (c.flowCos * Y - c.flowSin * X) * c.flowFrequency,
                                         c.randomSeed);
    } else {
      // Varies only along the flow direction, measured from (1, 1).
      const F q = c.flowCos * (X - 1.0f) + c.flowSin * (Y - 1.0f);
      n = noise_kernel::SimplexNoise4<L>(c.flowFrequency * q, F(0.0f), c.randomSeed);
    }
    const F m = (n * c.flowStrength) * c.flowAmplitude;
    flowed_x = X + c.flowSin * m;
    flowed_y = Y + c.flowCos * m;
  }
  return {flowed_x, flowed_y};
}

// The gray value at (x, y), whose flowed point is `flowed`.
template <class L>
VORTELLE_INLINE typename L::F GrayOfFlowed(typename L::F x, typename L::F y, FlowedPoint<L> flowed,
                                           const FrameConstants& c) {
  using F = typename L::F;
  const F ax = x + c.offsetX, ay = y + c.offsetY;
  const F flowed_x = flowed.x, flowed_y = flowed.y;

  // Both lookups share z and w, the phase on the lattice, worked out per frame.
  using Axis = noise_kernel::LatticeAxis<L>;
  const Axis z{typename L::I(c.phaseIndex[0]), F(c.phaseFraction[0]), F(c.phaseFade[0]), F(c.phaseFar[0])};
  const Axis w{typename L::I(c.phaseIndex[1]), F(c.phaseFraction[1]), F(c.phaseFade[1]), F(c.phaseFar[1])};
  // One lane recomputes the whole hash chain and gradients; wider instances
  // take the chain's last two steps, and the gradients' third terms where
  // they can permute, from the frame's tables. Both give the same bits.
  auto noise = [&](F px, F py) VORTELLE_INLINE_LAMBDA {
    const Axis x_axis = noise_kernel::ToLattice<L>(px), y_axis = noise_kernel::ToLattice<L>(py);
    if constexpr (L::kCount == 1) {
      return noise_kernel::ImprovedNoise4<L>(x_axis, y_axis, z, w);
    } else {
      return noise_kernel::BlendCornersWithPhaseTerms<L>(
          noise_kernel::HashChainWithPhaseTables<L>(x_axis.index, y_axis.index, c.phaseHashes), x_axis,
          y_axis, z, w, c.phaseTerms);
    }
  };
  const F b = noise((flowed_x - 0.5f) * c.baseNoiseScale + 0.5f + c.seedShift,
                    (flowed_y - 0.5f) * c.baseNoiseScale + 0.5f + c.seedShift);
  // The sharpness map is read at the offset position: not zoomed, not flowed.
  const F nm = noise((ax - 0.5f) * c.sharpnessMapScale + 0.5f + c.seedShift,
                     (ay - 0.5f) * c.sharpnessMapScale + 0.5f + c.seedShift);
  F sh = Clamp01<L>(c.densityFloor + c.densitySpan * ((nm + 1.0f) * 0.5f));
  sh = SharpnessCurve<L>(sh, c.curve, c.curveExponent);

  const F V = Smoothstep<L>((b + 1.0f) * 0.5f, c.stepLow, c.stepWidth);
  const F hard = ((V - 0.5f) + V) - 0.5f;

  const F v = noise_kernel::Lerp(b, hard, sh);
  return Clamp01<L>((v * c.contrastGain + 1.0f) * 0.5f);
}

template <class L>
VORTELLE_INLINE typename L::F Gray(typename L::F x, typename L::F y, const FrameConstants& c) {
  return GrayOfFlowed<L>(x, y, Flow<L>(x, y, c), c);
}

}  // namespace vortelle::fluid_kernel
