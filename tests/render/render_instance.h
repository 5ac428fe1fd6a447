// RenderFrame with one kernel instance of the tests' list: the product's own
// through RenderFrame's forced level, an emulated one painted in its place
// through the same preparation and painting.
#pragma once

#include "render/render_frame.h"
#include "tests/field/kernel_instances.h"

namespace vortelle::testing {

inline PF_Err RenderFrameWith(const KernelInstance& instance, const PF_InData* in_data, PF_ParamDef* params[],
                              PF_LayerDef* output) {
  if (instance.emulated == nullptr) return RenderFrame(in_data, params, output, instance.level);
  PreparedFrame frame;
  const PF_Err err = PrepareFrame(in_data, params, output, instance.level, frame);
  if (err != PF_Err_NONE) return err;
  frame.kernels = &instance.emulated();
  PaintRows(frame, 0, frame.world.height);
  return PF_Err_NONE;
}

}  // namespace vortelle::testing
