// The effect's two exported functions, with C linkage and undecorated names:
// the host looks them up by name. Nothing else is exported.
#pragma once

#include "effect_api/commands.h"

#if defined(_WIN32)
#define VORTELLE_EXPORT __declspec(dllexport)
#else
#define VORTELLE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// Called once at load. Registers the effect through the host's callback and
// returns the callback's result unchanged; the basic suite and the host's name
// and version are not needed.
VORTELLE_EXPORT A_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr,
                                              PF_PluginDataCB inPluginDataCallBackPtr,
                                              SPBasicSuite* inSPBasicSuitePtr,
                                              const char* inHostName, const char* inHostVersion);

// Called once per command. Never lets an exception out.
VORTELLE_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                  PF_ParamDef* params[], PF_LayerDef* output, void* extra);

}  // extern "C"
