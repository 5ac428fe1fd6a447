/*
 * Holds the two functions the host calls: one hands the effect's names, kind and API version to
 * the host's registration callback, the other passes each command to the dispatcher inside the
 * exception guard. Neither keeps any state.
 */
#include "plugin/entry_points.h"

#include <type_traits>

#include "plugin/dispatch.h"
#include "effect/effect_description.h"
#include "plugin/exception_guard.h"

// A signature that drifts from the host's function type then stops the build instead of failing at
// the call.
static_assert(std::is_same_v<decltype(&EffectMain), PF_FilterProc>);
static_assert(std::is_same_v<decltype(&PluginDataEntryFunction), PluginDataEntryFunctionPtr>);

extern "C" A_Err PluginDataEntryFunction(PF_PluginDataPtr inPtr,
                                         PF_PluginDataCB inPluginDataCallBackPtr,
                                         SPBasicSuite* /*inSPBasicSuitePtr*/,
                                         const char* /*inHostName*/,
                                         const char* /*inHostVersion*/) {
  if (inPluginDataCallBackPtr == nullptr) return A_Err_PARAMETER;
  // Only the pointer type changes; the callback receives the constants themselves, not copies.
  const auto text = [](const char* s) { return reinterpret_cast<const A_u_char*>(s); };
  return inPluginDataCallBackPtr(inPtr, text(vortelle::kEffectName), text(vortelle::kMatchName),
                                 text(vortelle::kCategory), text(vortelle::kEntryPointName),
                                 VORTELLE_KIND, VORTELLE_API_MAJOR, VORTELLE_API_MINOR,
                                 VORTELLE_RESERVED_INFO);
}

extern "C" PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                             PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  // Capturing by reference is enough, because RunGuarded calls the lambda before it returns.
  return vortelle::RunGuarded(
      [&] { return vortelle::DispatchCommand(cmd, in_data, out_data, params, output, extra); });
}
