// Declares the effect's thirteen parameters to the host.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

// Calls inter.add_param once per row of the parameter table, in ParamId order,
// and on success sets num_params to kParamCount. An error from adding the
// point, the popup or an angle ends the declaration and is returned; a
// slider's error is ignored, as the host then still shows the other parameters.
PF_Err HandleParamsSetup(const PF_InData* in_data, PF_OutData* out_data);

}  // namespace vortelle
