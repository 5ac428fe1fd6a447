// The render command spread over the host's threads: the frame is split into
// bands of rows, handed out one at a time to the callbacks the host's
// iteration suite runs. Every band count writes the bytes of a render on one
// thread, since each pixel depends only on its own coordinates.
#pragma once

#include "effect_api/commands.h"
#include "field/simd_level.h"

namespace vortelle {

// Renders through "PF Iterate8 Suite" version 2, else version 1. Without the
// suite (refused, no iterate_generic, or iterate_generic failing before any
// band ran) the frame is painted on the calling thread. Between bands, thread
// index 0 asks the host's abort callback whether to stop and reports bands
// done through its progress callback; an answer other than PF_Err_NONE stops
// the handing out of bands and is the render's result, as is an error from a
// band. Null callbacks are not called.
PF_Err RenderInBands(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output);
// The same with the kernel instance forced, for tests and benchmarks.
PF_Err RenderInBands(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                     SimdLevel level);

// How many bands a width × height frame is cut into for `threads` threads:
// several per thread, so threads that finish early take the late ones, but
// none smaller than a row or than a few milliseconds' work.
A_long BandCount(A_long width, A_long height, A_long threads);

}  // namespace vortelle
