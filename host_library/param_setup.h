// Parameter setup as the host answers it: the input layer is parameter 0, the
// effect appends the rest through inter.add_param, and the host keeps a copy
// of each record it was given.
#pragma once

#include <vector>

#include "host_library/param_decl.h"
#include "effect_api/commands.h"

namespace vortelle {

// Runs PF_Cmd_PARAMS_SETUP; returns the records, the input layer first.
// Throws HostError when the command fails or the count does not add up.
std::vector<PF_ParamDef> RunParamsSetup(PF_FilterProc effectMain, PF_InData baseInData);

// Reads a declared record into plain values.
ParamDecl DescribeParam(const PF_ParamDef& record, int index);

// The record as the host passes it at render: the declaration with the
// current value filled in. Throws HostError for a value the record cannot hold.
PF_ParamDef FillParamRecord(const PF_ParamDef& declared, const ParamDecl& decl, const ParamValue& value);

}  // namespace vortelle
