// The host's commands other than parameter setup and render.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

// Writes the version word and the behaviour flags, the same under every host.
PF_Err HandleGlobalSetup(PF_OutData* out_data);

// Writes the name, version and description into return_msg through the host's
// ANSI suite; under Premiere Pro it writes nothing. Throws
// PF_Err_BAD_CALLBACK_PARAM when the suite cannot be had.
PF_Err HandleAbout(const PF_InData* in_data, PF_OutData* out_data);

// The output is exactly the requested rectangle: every frame is a function of
// the output size and the parameters alone.
PF_Err HandleSmartPreRender(void* extra);

}  // namespace vortelle
