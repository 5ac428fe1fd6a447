/*
 * Turns the fit choice into a render size and, for cover, a centre crop. RenderShapedFrame has the
 * effect drawn at RenderWidth x RenderHeight; a stretch frame already has its final size, while a
 * cover frame goes on to CropCentre.
 */
#include "jobs/frame_fit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "writers/cli_error.h"
#include "writers/shown_text.h"

namespace vortelle {

Fit ParseFit(const std::string& text) {
  std::string lower = text;
  // tolower is defined only for unsigned char values and EOF, so the cast keeps bytes above 127
  // from reaching it as negative numbers.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "stretch") return Fit::kStretch;
  if (lower == "cover") return Fit::kCover;
  throw UsageError("--fit " + Quoted(text) + " is not stretch or cover");
}

const char* FitName(Fit fit) { return fit == Fit::kCover ? "cover" : "stretch"; }

int32_t RenderWidth(const FrameShape& shape) {
  return shape.fit == Fit::kCover ? std::max(shape.width, shape.height) : shape.width;
}

int32_t RenderHeight(const FrameShape& shape) {
  return shape.fit == Fit::kCover ? std::max(shape.width, shape.height) : shape.height;
}

PixelFrame CropCentre(const PixelFrame& frame, int32_t width, int32_t height) {
  if (width == frame.width && height == frame.height) return frame;
  PixelFrame cropped;
  cropped.width = width;
  cropped.height = height;
  cropped.depth = frame.depth;
  // Cropped rows are packed without padding and are shorter than the source's, so the pixels are
  // copied row by row.
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(DepthOf(frame).bytes_per_pixel);
  cropped.rowbytes = static_cast<std::ptrdiff_t>(rowBytes);
  cropped.bytes.resize(rowBytes * static_cast<size_t>(height));
  // A 1600x200 cover frame comes from a 1600x1600 square: left is 0, top is (1600 - 200) / 2 =
  // 700. The size asked for must not exceed the frame's, or the offsets turn negative.
  const int32_t left = (frame.width - width) / 2, top = (frame.height - height) / 2;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(cropped.bytes.data() + rowBytes * static_cast<size_t>(y), PixelAt(frame, left, top + y), rowBytes);
  return cropped;
}

PixelFrame RenderShapedFrame(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                             int depth, const RenderControl* control) {
  PixelFrame rendered =
      RenderEffectFrame(effect, values, RenderWidth(shape), RenderHeight(shape), depth, control);
  if (shape.fit == Fit::kStretch) return rendered;
  return CropCentre(rendered, shape.width, shape.height);
}

}  // namespace vortelle
