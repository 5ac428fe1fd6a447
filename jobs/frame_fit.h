// How the picture meets the frame. The effect draws its picture over the
// unit square of whatever world it is given, so a 1600x200 banner stretches
// it 8:1 (stretch, the host's behaviour, which presets rely on). cover
// renders the square on the frame's longer side and crops its centre to the
// frame, so every feature keeps its shape at any frame shape.
#pragma once

#include <cstdint>
#include <string>

#include "host_library/effect_host.h"

namespace vortelle {

enum class Fit { kStretch, kCover };

struct FrameShape {
  int32_t width = 1920;
  int32_t height = 1080;
  Fit fit = Fit::kStretch;
};

// "stretch" or "cover" (any case); throws UsageError otherwise.
Fit ParseFit(const std::string& text);
const char* FitName(Fit fit);

// The size the effect renders at: the frame, or for cover the square on its
// longer side. Point parameters ("Offset") are pixels of this size.
int32_t RenderWidth(const FrameShape& shape);
int32_t RenderHeight(const FrameShape& shape);

// The frame, rendered at RenderWidth x RenderHeight and cropped to its centre.
PixelFrame RenderShapedFrame(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                             int depth, const RenderControl* control = nullptr);

// The width x height rectangle in the middle of frame (left and top rounded
// down).
PixelFrame CropCentre(const PixelFrame& frame, int32_t width, int32_t height);

}  // namespace vortelle
