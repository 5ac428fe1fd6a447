// One frame rendered with a progress line of bands done, for frames large
// enough to make a user wait: drawn on standard error once the render has
// taken a quarter of a second, over itself, and finished with a newline.
#pragma once

#include "host_library/effect_host.h"

namespace vortelle {

PixelFrame RenderFrameShowingProgress(const LoadedEffect& effect, const ParamValues& values, int32_t width,
                                      int32_t height, int depth);

}  // namespace vortelle
