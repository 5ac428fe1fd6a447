// The render command: fills the whole output world with the fluid field.
#pragma once

#include "field/field_params.h"
#include "field/frame_constants.h"
#include "field/simd_level.h"
#include "effect_api/commands.h"
#include "effect_api/pixel_layout.h"

namespace vortelle {

// The frame's parameter values (indexed by ParamId, entries 1 to 13) converted
// once into the sampler's inputs; width and height are the output's, > 0.
FieldParams ReadFieldParams(const PF_ParamDef* const params[], A_long width, A_long height);

// The world's pixel format as the host's world suite reports it, or
// PF_PixelFormat_INVALID when the suite cannot be had. The suite is released
// before returning.
PF_PixelFormat QueryPixelFormat(const SPBasicSuite* basic, const PF_EffectWorld* world);

// Writes every pixel of `output` (rows top to bottom, columns left to right)
// in its layout: float for ARGB128, 16-bit for ARGB64, 8-bit for anything
// else. Bytes past a row's last pixel are left alone. An empty world is not an
// error; a world or parameter array the host left out is.
// The gray values come from the widest instance of the field kernel the CPU
// runs; every instance gives the same bits.
PF_Err RenderFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);
// The same with the kernel instance forced, for tests and benchmarks. A level
// the CPU lacks falls back to the widest one below it.
PF_Err RenderFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                   SimdLevel level);

// A frame checked and worked out once, to be painted in bands of rows, in any
// order and on any threads: every pixel depends only on its own coordinates,
// so the bands together write exactly RenderFrame's bytes.
struct PreparedFrame {
  PF_LayerDef world{};  // height 0: nothing to paint
  const WorldDepth* depth = nullptr;
  const LevelKernels* kernels = nullptr;
  FrameConstants constants{};
};

// RenderFrame's checks and conversions without the painting: the same errors,
// and an empty world gives a frame with no rows.
PF_Err PrepareFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                    SimdLevel level, PreparedFrame& frame);

// Paints rows first .. end − 1 of the frame's world, 0 <= first <= end <= height.
void PaintRows(const PreparedFrame& frame, A_long first, A_long end);

}  // namespace vortelle
