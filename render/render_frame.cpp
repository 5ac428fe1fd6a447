#include "render/render_frame.h"

#include <cstddef>
#include <cstdint>

#include "field/frame_constants.h"
#include "render/pixel_writers.h"
#include "effect/param_ids.h"
#include "effect_api/pixel_layout.h"
#include "effect_api/scoped_suite.h"

namespace vortelle {

namespace {

constexpr float kFixedToFloat = 1.52587890625e-05f;  // 2^-16, exact

float FixedToFloat(PF_Fixed v) { return static_cast<float>(v) * kFixedToFloat; }

// Gray values per call of the field kernel: a multiple of every level's lane
// count, and few enough to stay in the first-level cache before they are
// written out as pixels.
constexpr int32_t kGrayChunk = 256;

// Fills rows first .. end − 1 of the world: the field kernel of one level
// computes the gray values, the pixel writer lays them out.
void FillRows(const PreparedFrame& prepared, A_long first_row, A_long end_row) {
  const PF_LayerDef& world = prepared.world;
  const WorldDepth& depth = *prepared.depth;
  const LevelKernels& kernels = *prepared.kernels;
  const FrameConstants& frame = prepared.constants;
  const A_long width = world.width;
  const A_long height = world.height;
  const float rw = 1.0f / static_cast<float>(width);
  const float rh = 1.0f / static_cast<float>(height);
  const std::ptrdiff_t pixel_bytes = depth.bytes_per_pixel;
  char* const data = reinterpret_cast<char*>(world.data);
  alignas(64) float gray[kGrayChunk];
  for (A_long i = first_row; i < end_row; ++i) {
    // Pointer-width arithmetic: i × rowbytes passes 2^31 in large worlds (a
    // float world 30000 wide has rowbytes 480000, past row 4473).
    char* const row = data + static_cast<std::ptrdiff_t>(i) * world.rowbytes;
    const float y = static_cast<float>(i) * rh;
    for (A_long first = 0; first < width; first += kGrayChunk) {
      const int32_t count = width - first < kGrayChunk ? width - first : kGrayChunk;
      kernels.grayRow(frame, y, rw, first, count, gray);
      WriteGrayPixels(depth, gray, count, row + first * pixel_bytes);
    }
  }
}

// Float for ARGB128, 16-bit for ARGB64, 8-bit for any other format.
const WorldDepth& DepthOf(PF_PixelFormat format) {
  const WorldDepth* depth = WorldDepthOfFormat(format);
  return depth != nullptr ? *depth : kWorld8;
}

}  // namespace

FieldParams ReadFieldParams(const PF_ParamDef* const params[], A_long width, A_long height) {
  const float rw = 1.0f / static_cast<float>(width);
  const float rh = 1.0f / static_cast<float>(height);
  const auto slider = [params](ParamId id) { return static_cast<float>(params[id]->u.fs_d.value); };
  const auto angle = [params](ParamId id) { return FixedToFloat(params[id]->u.ad.value); };

  FieldParams field;
  field.baseNoiseScale = slider(kBaseNoiseScale);
  field.flowScale = slider(kFlowScale);
  field.sharpnessMapScale = slider(kSharpnessMapScale);
  // The popup counts from 1. No clamp: the sampler takes any other value as
  // Directional; the subtraction wraps rather than overflow.
  field.flowType = static_cast<FlowType>(static_cast<uint32_t>(params[kFlowType]->u.pd.value) - 1u);
  field.flowAngle = angle(kFlowAngle);
  field.flowStrength = slider(kFlowStrength);
  field.maximumSharpness = slider(kMaximumSharpness);
  field.sharpnessDensity = slider(kSharpnessDensity);
  field.contrastGain = slider(kContrast) * 0.7f + 0.3f;
  field.randomSeed = params[kRandomSeed]->u.sd.value;
  field.scale = slider(kScale);
  field.animationPhase = angle(kAnimationPhase);
  // The point is in layer pixels; the sampler wants fractions of the output.
  field.offsetX = FixedToFloat(params[kOffset]->u.td.x_value) * rw;
  field.offsetY = FixedToFloat(params[kOffset]->u.td.y_value) * rh;
  return field;
}

PF_PixelFormat QueryPixelFormat(const SPBasicSuite* basic, const PF_EffectWorld* world) {
  PF_PixelFormat format = PF_PixelFormat_INVALID;
  const ScopedSuite<PF_WorldSuite2> suite(basic, kPFWorldSuite, kPFWorldSuiteVersion2);
  // The query's own result is ignored: the format keeps whatever it was left.
  if (suite.get() != nullptr && suite.get()->PF_GetPixelFormat != nullptr)
    suite.get()->PF_GetPixelFormat(world, &format);
  return format;
}

PF_Err RenderFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output) {
  return RenderFrame(in_data, params, output, BestSimdLevel());
}

PF_Err RenderFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                   SimdLevel level) {
  PreparedFrame frame;
  const PF_Err err = PrepareFrame(in_data, params, output, level, frame);
  if (err == PF_Err_NONE) PaintRows(frame, 0, frame.world.height);
  return err;
}

PF_Err PrepareFrame(const PF_InData* in_data, PF_ParamDef* params[], PF_LayerDef* output,
                    SimdLevel level, PreparedFrame& frame) {
  frame.world.height = 0;
  if (output == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  if (output->width <= 0 || output->height <= 0) return PF_Err_NONE;
  if (output->data == nullptr || params == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  for (ParamId id = kOffset; id < kParamCount; ++id)
    if (params[id] == nullptr) return PF_Err_BAD_CALLBACK_PARAM;

  const FieldParams field = ReadFieldParams(params, output->width, output->height);
  const PF_PixelFormat format =
      QueryPixelFormat(in_data != nullptr ? in_data->pica_basicP : nullptr, output);

  // Rows narrower than their pixels would overlap and run past the buffer.
  const WorldDepth& depth = DepthOf(format);
  const std::ptrdiff_t row_span = static_cast<std::ptrdiff_t>(output->width) * depth.bytes_per_pixel;
  const std::ptrdiff_t rowbytes = output->rowbytes;
  if (output->height > 1 && (rowbytes < 0 ? -rowbytes : rowbytes) < row_span)
    return PF_Err_BAD_CALLBACK_PARAM;

  frame.world = *output;
  frame.depth = &depth;
  frame.kernels = &KernelsFor(level);
  frame.constants = MakeFrameConstants(field, PhaseTables::kBuild);
  return PF_Err_NONE;
}

void PaintRows(const PreparedFrame& frame, A_long first, A_long end) {
  if (first < end) FillRows(frame, first, end);  // an empty world has no depth or kernels set
}

}  // namespace vortelle
