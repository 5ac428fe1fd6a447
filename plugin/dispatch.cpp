#include "plugin/dispatch.h"

#include "plugin/commands.h"
#include "plugin/params_setup.h"
#include "plugin/render_bands.h"

namespace vortelle {

PF_Err DispatchCommand(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                       PF_ParamDef* params[], PF_LayerDef* output, void* extra) {
  switch (cmd) {
    case PF_Cmd_ABOUT:
      return HandleAbout(in_data, out_data);
    case PF_Cmd_GLOBAL_SETUP:
      return HandleGlobalSetup(out_data);
    case PF_Cmd_PARAMS_SETUP:
      return HandleParamsSetup(in_data, out_data);
    case PF_Cmd_RENDER:
      return RenderInBands(in_data, params, output);
    case PF_Cmd_SMART_PRE_RENDER:
      return HandleSmartPreRender(extra);
    default:
      // Nothing is kept between commands, so there is nothing to set up or
      // tear down; UPDATE_PARAMS_UI and SMART_RENDER land here too.
      return PF_Err_NONE;
  }
}

}  // namespace vortelle
