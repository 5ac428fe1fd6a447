// Routes one host command to its handler.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

// About, global setup, parameter setup, render and smart pre-render have
// handlers; every other command, unknown and negative codes included, is
// answered with PF_Err_NONE and nothing written. Handlers may throw a PF_Err:
// call this inside RunGuarded.
PF_Err DispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                       PF_ParamDef* params[], PF_LayerDef* output, void* extra);

}  // namespace vortelle
