// The render command: fills the whole output world with the fluid field.
#pragma once

#include "field/field_params.h"
#include "field/simd_level.h"
#include "effect_api/commands.h"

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

}  // namespace vortelle
