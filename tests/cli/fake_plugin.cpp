// Stand-ins for plug-ins that are not Vortelle or that fail, built in variants
// to give vortelle each kind of bad plug-in file:
//   FAKE_MATCH_NAME  the match name it registers under
//   FAKE_NO_EFFECT_MAIN  registers but does not export its entry point
//   FAKE_RENDER_ERROR  the error its render command returns
//   FAKE_NO_REGISTRATION  exports no PluginDataEntryFunction
#include <cstring>

#include "effect_api/commands.h"
#include "effect_api/pipl_keys.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifndef FAKE_NO_REGISTRATION
EXPORT A_Err PluginDataEntryFunction(PF_PluginDataPtr handle, PF_PluginDataCB callback, SPBasicSuite*,
                                     const char*, const char*) {
  return callback(handle, reinterpret_cast<const A_u_char*>("Fake"),
                  reinterpret_cast<const A_u_char*>(FAKE_MATCH_NAME), reinterpret_cast<const A_u_char*>("Generate"),
                  reinterpret_cast<const A_u_char*>("EffectMain"), PF_PluginKind_Effect, 13, 28, 8);
}
#endif

#ifndef FAKE_NO_EFFECT_MAIN
EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef**, PF_LayerDef*, void*) {
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
      out_data->out_flags2 = PF_OutFlag2_SUPPORTS_THREADED_RENDERING;
      return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP: {
      PF_ParamDef def{};
      def.param_type = PF_Param_ANGLE;
      std::strcpy(def.name, "Animation Phase");
      const PF_Err error = in_data->inter.add_param(in_data->effect_ref, -1, &def);
      if (error == PF_Err_NONE) out_data->num_params = 2;
      return error;
    }
    case PF_Cmd_RENDER:
      return FAKE_RENDER_ERROR;
    default:
      return PF_Err_NONE;
  }
}
#endif
